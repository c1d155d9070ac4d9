// Control of the simulated perception service, its coordinate frames and the
// head tracker, for tests and the host simulator.
//
// Transforms are seven floats in the vendor's order and convention: rotation
// x, y, z, w, then position x, y, z, right-handed.
//
// Threads: any; every entry takes the device mutex. After sim_reset:
// perception stopped, no snapshot, no frame but the head's, the head on its
// default path, head tracking mode 0 with confidence 1, no map event.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Startups not yet matched by a shutdown (0: perception stopped).
SIMDEVICE_API uint32_t sim_perception_running(void);
// The most startups outstanding at one time since sim_reset: 1 when every
// startup followed the previous shutdown.
SIMDEVICE_API uint32_t sim_perception_peak_running(void);
// Snapshots handed out and not yet released.
SIMDEVICE_API uint32_t sim_snapshot_live_count(void);

// Adds or moves a fixed coordinate frame; later snapshots contain it.
SIMDEVICE_API void sim_set_frame_transform(uint64_t first, uint64_t second,
                                           const float transform[7]);
// Later snapshots lack the frame (the head's included).
SIMDEVICE_API void sim_remove_frame(uint64_t first, uint64_t second);

// The head's coordinate frame, as MLHeadTrackingGetStaticData reports it.
SIMDEVICE_API void sim_head_frame(uint64_t* first, uint64_t* second);
// The head path at a time on the simulated clock: by default a slow walk
// forward (-z) with a sideways sway and a turn to and fro about y.
SIMDEVICE_API void sim_head_path_transform(uint64_t nanoseconds, float out[7]);

// One point of a head path: the head's transform at a time of the simulated
// clock.
typedef struct SimHeadKeyframe {
    uint64_t nanoseconds;
    float transform[7];
} SimHeadKeyframe;

// Replaces the default head path by keyframes (taken in time order): before
// the first the head stands at the first, after the last at the last, and
// in between positions are interpolated linearly and rotations along the
// shorter arc. Null or count 0 puts the default path back. The head's frame
// follows the path unless pinned (sim_set_head_transform), and so do the
// controller streams, hand key points and eye frames, which sit relative to
// the path.
SIMDEVICE_API void sim_set_head_path(const SimHeadKeyframe* keyframes, uint32_t count);
// Pins the head at a transform; null puts it back on its path.
SIMDEVICE_API void sim_set_head_transform(const float transform[7]);

// What MLHeadTrackingGetState reports.
SIMDEVICE_API void sim_set_head_tracking_state(uint32_t mode, float confidence);
// Adds map-event bits; the next MLHeadTrackingGetMapEvents reports and clears them.
SIMDEVICE_API void sim_raise_head_map_events(uint64_t bits);
// Head trackers created and not yet destroyed.
SIMDEVICE_API uint32_t sim_head_tracker_count(void);

#ifdef __cplusplus
}
#endif
