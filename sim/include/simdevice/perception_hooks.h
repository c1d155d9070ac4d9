// Core entries behind the simulated perception, snapshot and head tracking
// functions. Results are vendor result codes.
//
// Threads: whichever thread calls the vendor function; each entry takes the
// device mutex for its own duration only.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

SIMDEVICE_API uint32_t simdevice_perception_startup(void);
SIMDEVICE_API uint32_t simdevice_perception_shutdown(void);
// A snapshot of every frame as it stands now; fails while perception is stopped.
SIMDEVICE_API uint32_t simdevice_snapshot_take(void** out);
SIMDEVICE_API uint32_t simdevice_snapshot_release(void* snapshot);
// 0x87B80000 when the frame is not in the snapshot; 5 for a snapshot that
// is not live.
SIMDEVICE_API uint32_t simdevice_snapshot_transform(const void* snapshot, uint64_t first,
                                                    uint64_t second, float out[7]);

SIMDEVICE_API uint32_t simdevice_head_tracker_create(uint64_t* out);
SIMDEVICE_API uint32_t simdevice_head_tracker_destroy(uint64_t tracker);
SIMDEVICE_API uint32_t simdevice_head_tracker_frame(uint64_t tracker, uint64_t* first,
                                                    uint64_t* second);
SIMDEVICE_API uint32_t simdevice_head_tracker_state(uint64_t tracker, uint32_t* mode,
                                                    float* confidence);
SIMDEVICE_API uint32_t simdevice_head_tracker_map_events(uint64_t tracker, uint64_t* events);

#ifdef __cplusplus
}
#endif
