// The vendor's hand-tracking configuration, passed through unchanged, and
// the process-wide record every new hand tracker is created with. The gesture
// code sets it through ConfigureHandTracking (input/hand_tracking_data_source.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct HandTrackingConfiguration {
    uint8_t switches[10];
    uint8_t bytes10And11[2];
    uint32_t value12;
    uint32_t value16;
};
static_assert(sizeof(HandTrackingConfiguration) == 20);
static_assert(offsetof(HandTrackingConfiguration, bytes10And11) == 10);
static_assert(offsetof(HandTrackingConfiguration, value12) == 12);
static_assert(offsetof(HandTrackingConfiguration, value16) == 16);

namespace veyra::input {

// Every switch on, everything after them zero.
inline constexpr HandTrackingConfiguration kDefaultHandTrackingConfiguration{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0}, 0, 0};

// All zero at load (core/entry/process_objects.cpp, with the gesture state).
// Written by ConfigureHandTracking and read by the hand source when it
// creates a tracker, both on the scripting layer's thread; no lock.
extern HandTrackingConfiguration g_HandTrackingConfiguration;

}  // namespace veyra::input
