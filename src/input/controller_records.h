// The vendor's controller records: the input service's per-controller state,
// the tracker's per-hardware-index streams, the tracker configuration
// (controller_configuration.h) and the controller callbacks record.
//
// Threads: plain data. The vendor enters the ControllerCallbacks entries on
// a callback thread of its own (input/controller_data_source.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/controller_configuration.h"
#include "platform/platform_types.h"

// MLInputGetControllerState fills two of these.
struct ControllerInputState {
    float rotation[4];  // x, y, z, w, vendor convention
    float position[3];
    float touch1[3];  // x, y, force
    float touch2[3];
    float trigger;
    uint8_t reserved56[3];
    uint8_t bumper;
    uint8_t reserved60;
    uint8_t touch1Active;
    uint8_t touch2Active;
    uint8_t connected;
    uint8_t reserved64[44];
    uint32_t type;
    uint32_t dof;
    uint8_t hardwareIndex;  // which ControllerTrackingState belongs to this controller
    uint8_t reserved117[3];
};
static_assert(sizeof(ControllerInputState) == 120);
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
    uint8_t reserved17[3];
    uint32_t mode;
};
static_assert(sizeof(ControllerStream) == 24);
static_assert(offsetof(ControllerStream, valid) == 16 && offsetof(ControllerStream, mode) == 20);

inline constexpr int kControllerStreamCount = 3;

// MLControllerGetState fills two of these, one per hardware index.
struct ControllerTrackingState {
    uint8_t reserved0[8];
    ControllerStream streams[kControllerStreamCount];
    uint32_t calibrationAccuracy;
    uint8_t reserved84[4];
};
static_assert(sizeof(ControllerTrackingState) == 88);
static_assert(offsetof(ControllerTrackingState, streams) == 8);
static_assert(offsetof(ControllerTrackingState, calibrationAccuracy) == 80);

// Handed to MLInputSetControllerCallbacks: three touch-pad gesture events,
// button down and up, connect and disconnect.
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
static_assert(offsetof(ControllerCallbacks, OnGestureContinue) == 1 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnGestureEnd) == 2 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnButtonDown) == 3 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnButtonUp) == 4 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnConnect) == 5 * sizeof(void*));
static_assert(offsetof(ControllerCallbacks, OnDisconnect) == 6 * sizeof(void*));
