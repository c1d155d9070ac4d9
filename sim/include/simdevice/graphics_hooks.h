// Core entries of the simulated ml_graphics library. The library makes the
// GL textures (it runs on the caller's GL thread); the core keeps clients,
// frames and sync objects.
//
// Threads: whichever thread calls the vendor function; each entry holds the
// device mutex for its own duration.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_GRAPHICS_BUFFERS 3

SIMDEVICE_API void simdevice_graphics_target_size(uint32_t* width, uint32_t* height);
// Registers a client with the textures made for it; gl = 1 when they are GL
// textures. Returns the client's handle.
SIMDEVICE_API uint64_t simdevice_graphics_add_client(const uint32_t color[SIM_GRAPHICS_BUFFERS],
                                                     const uint32_t depth[SIM_GRAPHICS_BUFFERS],
                                                     uint32_t width, uint32_t height, uint8_t gl);
// Forgets a client; hands back its textures for deletion. 0: unknown client.
SIMDEVICE_API uint8_t simdevice_graphics_remove_client(uint64_t client,
                                                       uint32_t color[SIM_GRAPHICS_BUFFERS],
                                                       uint32_t depth[SIM_GRAPHICS_BUFFERS],
                                                       uint8_t* gl);

// The vendor functions' behaviour on the vendor records (simdevice/vendor/graphics_records.h).
SIMDEVICE_API uint32_t simdevice_graphics_render_targets(uint64_t client, void* info);
SIMDEVICE_API uint32_t simdevice_graphics_clip_extents(uint64_t client, const void* params,
                                                       void* extents);
SIMDEVICE_API uint32_t simdevice_graphics_legacy_clip_extents(uint64_t client, void* extents);
SIMDEVICE_API uint32_t simdevice_graphics_timing_hint(uint64_t client, uint32_t hint);
SIMDEVICE_API uint32_t simdevice_graphics_begin_frame(uint64_t client, const void* params,
                                                      void* info);
SIMDEVICE_API uint32_t simdevice_graphics_signal(uint64_t client, uint64_t sync);
SIMDEVICE_API uint32_t simdevice_graphics_end_frame(uint64_t client, uint64_t frame);
SIMDEVICE_API uint32_t simdevice_graphics_performance(uint64_t client, void* info);

#ifdef __cplusplus
}
#endif
