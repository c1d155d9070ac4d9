// Records of the simulated image tracker: tracker settings, target settings,
// a target's result and its static data.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simdevice/vendor/conventions.h"

namespace simdevice::vendor {

struct ImageTrackerSettings {
    uint32_t limit;  // simultaneously tracked targets
    uint8_t enabled;
    uint8_t unread5[3];
};
static_assert(sizeof(ImageTrackerSettings) == 8);
static_assert(offsetof(ImageTrackerSettings, limit) == 0);
static_assert(offsetof(ImageTrackerSettings, enabled) == 4);

struct ImageTargetSettings {
    const char* name;
    float longerSide;
    uint8_t stationary;
    uint8_t enabled;
    uint8_t unread14[2];
};
static_assert(sizeof(ImageTargetSettings) == 16);
static_assert(offsetof(ImageTargetSettings, name) == 0);
static_assert(offsetof(ImageTargetSettings, longerSide) == 8);
static_assert(offsetof(ImageTargetSettings, stationary) == 12);
static_assert(offsetof(ImageTargetSettings, enabled) == 13);

// The pixel format code the plug-in passes with every target.
inline constexpr uint32_t kTargetPixelFormat = 0;

// A 64-byte area the caller zeroes; the device writes the status.
struct ImageTargetResult {
    uint32_t status;
    uint8_t unwritten4[60];
};
static_assert(sizeof(ImageTargetResult) == 64);
static_assert(offsetof(ImageTargetResult, status) == 0);

// A 64-byte area the caller zeroes; the device writes the target's frame.
struct ImageTargetStaticData {
    FrameUid frame;
    uint8_t unwritten16[48];
};
static_assert(sizeof(ImageTargetStaticData) == 64);
static_assert(offsetof(ImageTargetStaticData, frame) == 0);

}  // namespace simdevice::vendor
