// Control and inspection of the simulated graphics service (ml_graphics):
// the device's render targets and clip limits, the head pose and eye
// separation its cameras come from, and what the plug-in did with its
// frames (begun, ended, sync objects signalled).
//
// Threads: any; every entry takes the device mutex. All values go back to
// their defaults on sim_reset.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Defaults: 64 x 64 colour targets, near limit 0.2, far limit 100, eye
// separation 0.064, two cameras per frame. The cameras sit half the
// separation left and right of the simulated head (perception_control.h) at
// the simulated clock's time.
SIMDEVICE_API void sim_graphics_set_target_size(uint32_t width, uint32_t height);
SIMDEVICE_API void sim_graphics_set_clip_limits(float minNearClip, float maxFarClip);
SIMDEVICE_API void sim_graphics_set_eye_separation(float meters);
// Cameras a frame reports (the record has room for two; more are counted only).
SIMDEVICE_API void sim_graphics_set_camera_count(uint32_t count);

typedef struct SimGraphicsStats {
    uint64_t clientsCreated;
    uint64_t clientsDestroyed;
    uint64_t framesBegun;
    uint64_t framesEnded;
    uint64_t syncsSignalled;  // sync objects of a begun frame, first signal each
    uint64_t invalidSignals;  // signals of a handle no live frame carries
    uint64_t timingHintCalls;
    uint32_t lastTimingHint;
    uint32_t liveClients;
} SimGraphicsStats;

SIMDEVICE_API void sim_graphics_stats(SimGraphicsStats* out);

// The frame begun last.
typedef struct SimGraphicsFrame {
    uint64_t frame;         // 0 before the first frame
    uint64_t colorTexture;  // a GL 2D array texture with two layers (with GL)
    uint64_t depthTexture;
    uint64_t syncObjects[2];
    uint8_t signalled[2];
    uint8_t ended;
    uint8_t glTextures;  // the textures are real GL textures
    uint32_t width;
    uint32_t height;
} SimGraphicsFrame;

SIMDEVICE_API void sim_graphics_last_frame(SimGraphicsFrame* out);

// The 32-byte frame-parameters record of the last MLGraphicsBeginFrameEx.
SIMDEVICE_API void sim_graphics_last_frame_parameters(void* out32);

#ifdef __cplusplus
}
#endif
