// Core entries behind the simulated meshing functions, one per vendor
// function, with the vendor's records passed through untyped (their layouts
// are in simdevice/vendor/meshing_records.h). Results are vendor result
// codes.
//
// Threads: whichever thread calls the vendor function; each entry takes the
// device mutex for its own duration only.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

SIMDEVICE_API uint32_t simdevice_meshing_init_settings(void* settings);
SIMDEVICE_API uint32_t simdevice_meshing_create_client(uint64_t* out, const void* settings);
SIMDEVICE_API uint32_t simdevice_meshing_destroy_client(uint64_t* client);
SIMDEVICE_API uint32_t simdevice_meshing_update_settings(uint64_t client, const void* settings);
SIMDEVICE_API uint32_t simdevice_meshing_request_mesh_info(uint64_t client, const void* bounds,
                                                           uint64_t* out);
SIMDEVICE_API uint32_t simdevice_meshing_get_mesh_info_result(uint64_t client, uint64_t request,
                                                              void* out);
SIMDEVICE_API uint32_t simdevice_meshing_request_mesh(uint64_t client, const void* request,
                                                      uint64_t* out);
SIMDEVICE_API uint32_t simdevice_meshing_get_mesh_result(uint64_t client, uint64_t request,
                                                         void* out);
SIMDEVICE_API uint32_t simdevice_meshing_free_resource(uint64_t client, const uint64_t* request);

#ifdef __cplusplus
}
#endif
