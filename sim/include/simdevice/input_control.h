// Control of the simulated controllers, input service, hand tracker and eye
// tracker, for tests and the host simulator.
//
// Controller events (connect, disconnect, buttons, touch-pad gestures) are
// delivered to the plug-in's controller callbacks from the input service's
// own thread, as the device does; sim_input_wait_idle waits until every
// event raised so far has been delivered. Poses of the tracker streams, eye
// frames and hand key points live in the snapshot's frame table
// (perception_control.h); these entries name the frames.
//
// Threads: any. State entries take the device mutex; none calls back into
// the caller. After sim_reset: both controllers disconnected with type 1,
// DOF 2, hardware index = id, pose at rest, input not scripted; tracker
// streams 0, 1, 2 valid with modes 0, 1, 2 and calibration accuracy 2;
// hands and eyes on their scripts; no feedback recorded.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// What MLInputGetControllerState reports for one controller (vendor
// convention); `connected` follows sim_controller_connect/disconnect.
typedef struct SimControllerInput {
    float rotation[4];  // x, y, z, w
    float position[3];
    float touch1[3];  // x, y, force
    float touch2[3];
    float trigger;
    uint8_t bumper;
    uint8_t touch1Active;
    uint8_t touch2Active;
    uint8_t connected;
    uint32_t type;
    uint32_t dof;
    uint8_t hardwareIndex;
} SimControllerInput;

SIMDEVICE_API void sim_controller_set_input(uint8_t id, const SimControllerInput* input);
SIMDEVICE_API void sim_controller_get_input(uint8_t id, SimControllerInput* out);
// Scripted input: touch pad 1 circles, the trigger pulls and lets go, the
// bumper is held one second in four, all on the simulated clock.
SIMDEVICE_API void sim_controller_set_scripted(uint8_t id, uint8_t scripted);

// Change the connected byte and queue the matching event.
SIMDEVICE_API void sim_controller_connect(uint8_t id);
SIMDEVICE_API void sim_controller_disconnect(uint8_t id);
// Queues a button down (pressed 1) or up (pressed 0) event.
SIMDEVICE_API void sim_controller_button(uint8_t id, uint32_t button, uint8_t pressed);
// The simulated device's touch-pad gesture record, 40 bytes, as its
// gesture events carry it: where the finger is, then what kind of gesture
// it is, its direction, speed and distance so far, and the gesture's
// sequence number.
typedef struct SimTouchpadGesture {
    float position[3];   // x, y (-1 to 1), force (0 to 1)
    uint32_t kind;       // 1 tap, 2 swipe, 3 hold
    uint32_t direction;  // swipes: 1 left, 2 right, 3 up, 4 down; 0 otherwise
    float speed;         // touch-pad widths per second
    float distance;      // touch-pad widths travelled
    uint32_t reserved[2];
    uint32_t sequence;  // counts the device's gestures from 1
} SimTouchpadGesture;

// Queues touch-pad gesture event 0 (start), 1 (continue) or 2 (end) with a
// copy of `record` (at most 64 bytes; the rest zero), usually a
// SimTouchpadGesture.
SIMDEVICE_API void sim_controller_gesture(uint8_t id, uint32_t event, const void* record,
                                          uint32_t size);
// Returns once every event queued before the call has been delivered (or
// dropped because its service went away).
SIMDEVICE_API void sim_input_wait_idle(void);
// Input services created and not yet destroyed; events delivered so far.
SIMDEVICE_API uint32_t sim_input_service_count(void);
SIMDEVICE_API uint64_t sim_input_events_delivered(void);

// Tracker streams per hardware index (0, 1) and stream (0 to 2).
SIMDEVICE_API void sim_controller_set_stream(uint8_t hardwareIndex, uint32_t stream, uint8_t valid,
                                             uint32_t mode);
SIMDEVICE_API void sim_controller_stream_frame(uint8_t hardwareIndex, uint32_t stream,
                                               uint64_t* first, uint64_t* second);
SIMDEVICE_API void sim_controller_set_calibration(uint8_t hardwareIndex, uint32_t accuracy);
// Controller trackers alive; the configuration the last one was created with.
SIMDEVICE_API uint32_t sim_controller_tracker_count(void);
SIMDEVICE_API void sim_controller_last_configuration(uint8_t out[3]);

// Feedback patterns started, in order: kind 0 vibe (2 values), 1 LED (3),
// 2 LED effect (5).
typedef struct SimFeedback {
    uint32_t kind;
    uint8_t controller;
    uint32_t values[5];
} SimFeedback;
SIMDEVICE_API uint32_t sim_feedback_count(void);
SIMDEVICE_API uint8_t sim_feedback_get(uint32_t index, SimFeedback* out);

// Hands: 0 left, 1 right. Key points 0 to 19 are the fingers' (finger x 4 +
// point, thumb first), 20 to 23 wrist centre, ulnar, radial, hand centre.
// The scripted hand moves in front of the head and changes key pose every
// two seconds, with spells of 9 (no hand).
SIMDEVICE_API void sim_hand_set_key_pose(uint32_t hand, uint32_t keyPose);  // 0xFFFFFFFF: script
SIMDEVICE_API void sim_hand_set_confidence(uint32_t hand, float confidence);
SIMDEVICE_API void sim_hand_set_key_point_valid(uint32_t hand, uint32_t keyPoint, uint8_t valid);
SIMDEVICE_API void sim_hand_key_point_frame(uint32_t hand, uint32_t keyPoint, uint64_t* first,
                                            uint64_t* second);
// Places the hand's centre at `offset` (metres, vendor convention) from the
// head path, not turned with it, instead of the scripted sway; null: the
// sway again. Its key points keep their places around the centre.
SIMDEVICE_API void sim_hand_set_offset(uint32_t hand, const float offset[3]);
SIMDEVICE_API uint32_t sim_hand_tracker_count(void);
SIMDEVICE_API void sim_hand_last_configuration(uint8_t out[20]);

// Eyes: blinks of 150 ms every three seconds unless pinned.
SIMDEVICE_API void sim_eye_set_confidences(float fixation, float left, float right);
SIMDEVICE_API void sim_eye_set_blink(uint8_t left, uint8_t right);  // 0xFF, 0xFF: script
SIMDEVICE_API void sim_eye_set_calibration_status(uint32_t status);
// The fixation point at `offset` (metres, vendor convention) from the head
// path, not turned with it; null: 1.5 m ahead again.
SIMDEVICE_API void sim_eye_set_fixation(const float offset[3]);
// Fixation point, left eye centre, right eye centre: first and second halves.
SIMDEVICE_API void sim_eye_frames(uint64_t out[6]);
SIMDEVICE_API uint32_t sim_eye_tracker_count(void);

#ifdef __cplusplus
}
#endif
