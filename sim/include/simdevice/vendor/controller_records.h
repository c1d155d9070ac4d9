// Records of the simulated controllers: the input service's per-controller
// state, the tracker's streams per hardware index, the tracker
// configuration, and the callbacks record the input service calls.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data; the callbacks run on the input service's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simdevice/vendor/conventions.h"

namespace simdevice::vendor {

// MLInputGetControllerState fills two, one per controller id.
struct ControllerInputState {
    float rotation[4];  // x, y, z, w
    float position[3];
    float touch1[3];  // x, y, force
    float touch2[3];
    float trigger;
    uint8_t unread56[3];
    uint8_t bumper;
    uint8_t unread60;
    uint8_t touch1Active;
    uint8_t touch2Active;
    uint8_t connected;
    uint8_t unread64[44];
    uint32_t type;
    uint32_t dof;
    uint8_t hardwareIndex;  // which tracking state belongs to the controller
    uint8_t unread117[3];
};
static_assert(sizeof(ControllerInputState) == 120);
static_assert(offsetof(ControllerInputState, rotation) == 0);
static_assert(offsetof(ControllerInputState, position) == 16);
static_assert(offsetof(ControllerInputState, touch1) == 28);
static_assert(offsetof(ControllerInputState, touch2) == 40);
static_assert(offsetof(ControllerInputState, trigger) == 52);
static_assert(offsetof(ControllerInputState, bumper) == 59);
static_assert(offsetof(ControllerInputState, touch1Active) == 61);
static_assert(offsetof(ControllerInputState, touch2Active) == 62);
static_assert(offsetof(ControllerInputState, connected) == 63);
static_assert(offsetof(ControllerInputState, type) == 108);
static_assert(offsetof(ControllerInputState, dof) == 112);
static_assert(offsetof(ControllerInputState, hardwareIndex) == 116);

struct ControllerStream {
    FrameUid frame;
    uint8_t valid;
    uint8_t unread17[3];
    uint32_t mode;
};
static_assert(sizeof(ControllerStream) == 24);
static_assert(offsetof(ControllerStream, frame) == 0);
static_assert(offsetof(ControllerStream, valid) == 16);
static_assert(offsetof(ControllerStream, mode) == 20);

inline constexpr uint32_t kControllerStreamCount = 3;

// MLControllerGetState fills two, one per hardware index.
struct ControllerTrackingState {
    uint8_t unread0[8];
    ControllerStream streams[kControllerStreamCount];
    uint32_t calibrationAccuracy;
    uint8_t unread84[4];
};
static_assert(sizeof(ControllerTrackingState) == 88);
static_assert(offsetof(ControllerTrackingState, streams[0]) == 8);
static_assert(offsetof(ControllerTrackingState, streams[1]) == 32);
static_assert(offsetof(ControllerTrackingState, streams[2]) == 56);
static_assert(offsetof(ControllerTrackingState, calibrationAccuracy) == 80);

// The tracker's three flags.
struct ControllerConfiguration {
    uint8_t flags[3];
};
static_assert(sizeof(ControllerConfiguration) == 3);

// Every entry gets the controller id first and the user pointer last.
struct ControllerCallbacks {
    void (*OnGestureStart)(uint8_t id, const void* gesture, void* user);
    void (*OnGestureContinue)(uint8_t id, const void* gesture, void* user);
    void (*OnGestureEnd)(uint8_t id, const void* gesture, void* user);
    void (*OnButtonDown)(uint8_t id, uint32_t button, void* user);
    void (*OnButtonUp)(uint8_t id, uint32_t button, void* user);
    void (*OnConnect)(uint8_t id, void* user);
    void (*OnDisconnect)(uint8_t id, void* user);
};
static_assert(sizeof(ControllerCallbacks) == 7 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnGestureStart) == 0 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnGestureContinue) == 1 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnGestureEnd) == 2 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnButtonDown) == 3 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnButtonUp) == 4 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnConnect) == 5 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnDisconnect) == 6 * sizeof(void*));

}  // namespace simdevice::vendor
