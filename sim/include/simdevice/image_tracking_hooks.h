// Core entries behind the simulated image tracker functions, one per vendor
// function, with the vendor's records passed through untyped (their layouts
// are in simdevice/vendor/image_tracker_records.h). Results are vendor
// result codes.
//
// Threads: whichever thread calls the vendor function; each entry takes the
// device mutex for its own duration only.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

SIMDEVICE_API uint32_t simdevice_image_tracker_init_settings(void* settings);
SIMDEVICE_API uint32_t simdevice_image_tracker_create(const void* settings, uint64_t* out);
SIMDEVICE_API uint32_t simdevice_image_tracker_update_settings(uint64_t tracker,
                                                               const void* settings);
SIMDEVICE_API uint32_t simdevice_image_tracker_destroy(uint64_t tracker);
SIMDEVICE_API uint32_t simdevice_image_tracker_add_target(uint64_t tracker, const void* settings,
                                                          const void* pixels, uint32_t width,
                                                          uint32_t height, uint32_t format,
                                                          uint64_t* target);
SIMDEVICE_API uint32_t simdevice_image_tracker_remove_target(uint64_t tracker, uint64_t target);
SIMDEVICE_API uint32_t simdevice_image_tracker_update_target(uint64_t tracker, uint64_t target,
                                                             const void* settings);
SIMDEVICE_API uint32_t simdevice_image_tracker_target_result(uint64_t tracker, uint64_t target,
                                                             void* out);
SIMDEVICE_API uint32_t simdevice_image_tracker_target_static_data(uint64_t tracker, uint64_t target,
                                                                  void* out);

#ifdef __cplusplus
}
#endif
