// The vendor image tracker's records, as the provider passes and reads them
// through the ImageTrackerApi table; layouts are the vendor's. The device
// simulator fills the same records.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_types.h"

struct ImageTrackerSettings {
    uint32_t limit;   // simultaneously tracked targets
    uint8_t enabled;  // tracking on
    uint8_t reserved[3];
};
static_assert(sizeof(ImageTrackerSettings) == 8);
static_assert(offsetof(ImageTrackerSettings, limit) == 0);
static_assert(offsetof(ImageTrackerSettings, enabled) == 4);
using TrackerSettingsRecord = ImageTrackerSettings;

struct ImageTargetSettings {
    const char* name;
    float longerSide;
    uint8_t stationary;
    uint8_t enabled;
    uint8_t reserved[2];
};
static_assert(sizeof(ImageTargetSettings) == 16);
static_assert(offsetof(ImageTargetSettings, name) == 0);
static_assert(offsetof(ImageTargetSettings, longerSide) == 8);
static_assert(offsetof(ImageTargetSettings, stationary) == 12);
static_assert(offsetof(ImageTargetSettings, enabled) == 13);
using TargetSettingsRecord = ImageTargetSettings;

// Target status codes the provider maps (any other value: not tracked).
inline constexpr uint32_t kTargetStatusTracked = 0;
inline constexpr uint32_t kTargetStatusLimited = 1;

// Filled by MLImageTrackerGetTargetResult; a 64-byte area the caller zeroes.
struct ImageTargetResult {
    uint32_t status;
    uint8_t reserved[60];
};
static_assert(sizeof(ImageTargetResult) == 64);
static_assert(offsetof(ImageTargetResult, status) == 0);

// Filled by MLImageTrackerGetTargetStaticData; a 64-byte area the caller
// zeroes.
struct ImageTargetStaticData {
    FrameUid frame;  // the target's coordinate frame
    uint8_t reserved[48];
};
static_assert(sizeof(ImageTargetStaticData) == 64);
static_assert(offsetof(ImageTargetStaticData, frame) == 0);

// Pixel format code passed with every target.
inline constexpr uint32_t kTargetPixelFormat = 0;
