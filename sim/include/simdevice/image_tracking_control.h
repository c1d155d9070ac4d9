// Control of the simulated image tracker, for tests and the host simulator.
//
// Targets are added from pixel arrays; the simulator reads format 0 as
// 8-bit RGBA (width x height x 4 bytes) and keeps a hash of the bytes. Each
// target gets a coordinate frame of its own in the perception frames (its
// FrameUid is {0x494D475441524754 "IMGTARGT", target handle}), placed at
// x = 0.5 m per target already added, y = 1.5 m, z = -2 m, unrotated, until
// moved (sim_image_target_set_path, or sim_set_frame_transform on its frame).
// Snapshots capture it like every other frame.
//
// Status of a target (MLImageTrackerGetTargetResult): 2 (not tracked) while
// the target or its tracker is disabled; otherwise the scripted status in
// force at the simulated time (the last step whose start time has come), or
// 0 (tracked) when none is scripted.
//
// Threads: any; every entry takes the device mutex. After sim_reset: no
// tracker, no target, no status script, no fault.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SimImageTarget {
    uint64_t tracker;
    float longerSide;
    uint8_t stationary;
    uint8_t enabled;
    uint32_t width, height, format;
    uint64_t pixelHash;        // FNV-1a-64 of the width x height x 4 bytes read
    uint32_t settingsUpdates;  // MLImageTrackerUpdateTargetSettings calls that took effect
    char name[64];             // truncated copy
};

// Trackers alive; the settings of the last one created (1 when there is one).
SIMDEVICE_API uint32_t sim_image_tracker_count(void);
SIMDEVICE_API uint8_t sim_image_tracker_last(uint64_t* handle, uint32_t* limit, uint8_t* enabled);

// Targets alive, the handle of the first one of that name (0: none), and a
// target's state (1 when it exists).
SIMDEVICE_API uint32_t sim_image_target_count(void);
SIMDEVICE_API uint64_t sim_image_target_find(const char* name);
SIMDEVICE_API uint8_t sim_image_target_state(uint64_t target, struct SimImageTarget* out);
// Hash of a pixel array the way the simulator computes it.
SIMDEVICE_API uint64_t sim_image_pixel_hash(const void* pixels, uint32_t width, uint32_t height);

// The status the target reports from `fromNanoseconds` of the simulated
// clock on (any 32-bit value: 0 tracked, 1 limited, others not tracked);
// steps may come in any order. Clearing goes back to the default.
SIMDEVICE_API void sim_image_target_set_status(uint64_t target, uint64_t fromNanoseconds,
                                               uint32_t status);
SIMDEVICE_API void sim_image_target_clear_status(uint64_t target);

// The target's coordinate frame, and a path for it: `start` (seven floats,
// vendor order and convention) moving at `velocity` (metres per second,
// three floats; null: standing still) from time 0 of the simulated clock.
SIMDEVICE_API void sim_image_target_frame(uint64_t target, uint64_t* first, uint64_t* second);
SIMDEVICE_API void sim_image_target_set_path(uint64_t target, const float start[7],
                                             const float velocity[3]);
// The frame MLImageTrackerGetTargetStaticData reports (by default the
// target's own): another one makes the static data name a frame the
// snapshots may lack.
SIMDEVICE_API void sim_image_target_report_frame(uint64_t target, uint64_t first, uint64_t second);

// Malformed results: the next call of the function succeeds without writing
// its out handle, or (ADD_REPEATS_HANDLE) hands out the previous target's
// handle again. One call only.
enum SimImageFault {
    SIM_IMAGE_FAULT_NONE = 0,
    SIM_IMAGE_FAULT_CREATE_WITHOUT_HANDLE = 1,
    SIM_IMAGE_FAULT_ADD_WITHOUT_HANDLE = 2,
    SIM_IMAGE_FAULT_ADD_REPEATS_HANDLE = 3,
};
SIMDEVICE_API void sim_image_inject_fault(uint32_t fault);

#ifdef __cplusplus
}
#endif
