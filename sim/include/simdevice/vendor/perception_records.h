// Records of the simulated perception service and head tracker: the
// settings area handed to startup and the head tracking state.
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

namespace simdevice::vendor {

// Filled by MLPerceptionInitSettings, handed back to MLPerceptionStartup;
// nothing in it is read.
struct PerceptionSettings {
    uint8_t area[64];
};
static_assert(sizeof(PerceptionSettings) == 64);

// A 64-byte area of which the device writes the first two fields.
struct HeadTrackingState {
    uint32_t mode;
    float confidence;
    uint8_t unwritten8[56];
};
static_assert(sizeof(HeadTrackingState) == 64);
static_assert(offsetof(HeadTrackingState, mode) == 0);
static_assert(offsetof(HeadTrackingState, confidence) == 4);

}  // namespace simdevice::vendor
