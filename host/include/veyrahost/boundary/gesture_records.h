// What the engine's scripting layer reads from and passes to the gesture
// exports: the key-pose and touch-pad event records of the event arrays, and
// the 20-byte hand-tracking configuration.
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data, read on the scripting layer's thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veyrahost {

struct GestureId {
    uint64_t first;
    uint64_t second;

    friend bool operator==(const GestureId& a, const GestureId& b) {
        return a.first == b.first && a.second == b.second;
    }
};
static_assert(sizeof(GestureId) == 16);
static_assert(offsetof(GestureId, first) == 0);
static_assert(offsetof(GestureId, second) == 8);

// Event states as the records carry them.
inline constexpr uint32_t kGestureEnded = 1;
inline constexpr uint32_t kGestureStarted = 3;
inline constexpr uint32_t kGestureContinued = 4;

inline constexpr uint32_t kKeyPoseEventStride = 32;
inline constexpr uint32_t kTouchpadEventStride = 64;

struct KeyPoseGestureEvent {
    GestureId id;
    uint32_t state;
    uint32_t keyPose;  // 9: no key pose
    int32_t hand;      // 0 left, 1 right
    uint8_t notWritten28[4];
};
static_assert(sizeof(KeyPoseGestureEvent) == kKeyPoseEventStride);
static_assert(offsetof(KeyPoseGestureEvent, id) == 0);
static_assert(offsetof(KeyPoseGestureEvent, state) == 16);
static_assert(offsetof(KeyPoseGestureEvent, keyPose) == 20);
static_assert(offsetof(KeyPoseGestureEvent, hand) == 24);

// The payload words are copied from the device's touch-pad gesture record
// at the byte offsets the field names give.
struct TouchpadGestureEvent {
    GestureId id;  // (0, controller id + 1)
    uint32_t state;
    uint8_t controllerId;
    uint8_t notWritten21[3];
    uint32_t record36;
    uint32_t record16;
    uint32_t record24;
    uint32_t record28;
    uint8_t record0To11[12];
    uint32_t record32;
    uint32_t record20;
    uint32_t record12;
};
static_assert(sizeof(TouchpadGestureEvent) == kTouchpadEventStride);
static_assert(offsetof(TouchpadGestureEvent, id) == 0);
static_assert(offsetof(TouchpadGestureEvent, state) == 16);
static_assert(offsetof(TouchpadGestureEvent, controllerId) == 20);
static_assert(offsetof(TouchpadGestureEvent, record36) == 24);
static_assert(offsetof(TouchpadGestureEvent, record16) == 28);
static_assert(offsetof(TouchpadGestureEvent, record24) == 32);
static_assert(offsetof(TouchpadGestureEvent, record28) == 36);
static_assert(offsetof(TouchpadGestureEvent, record0To11) == 40);
static_assert(offsetof(TouchpadGestureEvent, record32) == 52);
static_assert(offsetof(TouchpadGestureEvent, record20) == 56);
static_assert(offsetof(TouchpadGestureEvent, record12) == 60);

// Ten one-byte switches, two further bytes, two 32-bit values.
struct HandTrackingConfiguration {
    uint8_t switches[10];
    uint8_t byte10;
    uint8_t byte11;
    uint32_t value12;
    uint32_t value16;
};
static_assert(sizeof(HandTrackingConfiguration) == 20);
static_assert(offsetof(HandTrackingConfiguration, switches) == 0);
static_assert(offsetof(HandTrackingConfiguration, byte10) == 10);
static_assert(offsetof(HandTrackingConfiguration, byte11) == 11);
static_assert(offsetof(HandTrackingConfiguration, value12) == 12);
static_assert(offsetof(HandTrackingConfiguration, value16) == 16);

}  // namespace veyrahost
