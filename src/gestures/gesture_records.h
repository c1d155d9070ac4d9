// The event records handed to the scripting layer by pointer, as flat arrays.
//
// Threads: plain data, filled and read on the scripting layer's thread
// (gestures/gesture_state.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct GestureId {
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(GestureId) == 16);
static_assert(offsetof(GestureId, second) == 8);

inline bool operator==(const GestureId& a, const GestureId& b) {
    return a.first == b.first && a.second == b.second;
}

// Event states of both records.
enum GestureEventState : uint32_t {
    kGestureEventNone = 0,
    kGestureEventEnd = 1,
    kGestureEventStart = 3,
    kGestureEventContinue = 4,
};

// A hand changed from one vendor key pose to another.
struct KeyPoseGestureEvent {
    GestureId id;
    uint32_t state;    // kGestureEventEnd or kGestureEventStart
    uint32_t keyPose;  // 9: none
    int32_t hand;      // 0 left, 1 right
    uint8_t unwritten28[4];
};
static_assert(sizeof(KeyPoseGestureEvent) == 32);
static_assert(offsetof(KeyPoseGestureEvent, state) == 16);
static_assert(offsetof(KeyPoseGestureEvent, keyPose) == 20);
static_assert(offsetof(KeyPoseGestureEvent, hand) == 24);

// The vendor's touch-pad gesture record as it arrives: at least this long.
inline constexpr size_t kTouchpadRecordSize = 40;

// A touch-pad gesture on a controller; the payload words are copied from
// the vendor record at the offsets named.
struct TouchpadGestureEvent {
    GestureId id;  // (0, controller id + 1)
    uint32_t state;
    uint8_t controllerId;
    uint8_t unwritten21[3];
    uint32_t record36;
    uint32_t record16;
    uint32_t record24;
    uint32_t record28;
    uint8_t record0To11[12];
    uint32_t record32;
    uint32_t record20;
    uint32_t record12;
};
static_assert(sizeof(TouchpadGestureEvent) == 64);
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
