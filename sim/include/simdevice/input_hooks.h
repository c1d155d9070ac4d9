// Core entries behind the simulated input, controller, hand and eye
// functions. Record pointers are the vendor records of
// simdevice/vendor/controller_records.h and tracking_records.h. Results are
// vendor result codes.
//
// Threads: whichever thread calls the vendor function; each entry takes the
// device mutex for its own duration only, and none delivers a callback.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

SIMDEVICE_API uint32_t simdevice_input_create(uint64_t* out);
// Stops the service's callback thread; no callback runs once this returns.
SIMDEVICE_API uint32_t simdevice_input_destroy(uint64_t input);
SIMDEVICE_API uint32_t simdevice_input_set_callbacks(uint64_t input, const void* callbacks,
                                                     void* user);
SIMDEVICE_API uint32_t simdevice_input_controller_state(uint64_t input, void* states);
// kind 0 vibe, 1 LED, 2 LED effect; `count` values.
SIMDEVICE_API uint32_t simdevice_input_feedback(uint64_t input, uint32_t kind, uint8_t controller,
                                                const uint32_t* values, uint32_t count);

SIMDEVICE_API uint32_t simdevice_controller_create(const uint8_t* configuration, uint64_t* out);
SIMDEVICE_API uint32_t simdevice_controller_destroy(uint64_t tracker);
SIMDEVICE_API uint32_t simdevice_controller_state(uint64_t tracker, void* states);

SIMDEVICE_API uint32_t simdevice_hand_create(uint64_t* out);
SIMDEVICE_API uint32_t simdevice_hand_destroy(uint64_t tracker);
SIMDEVICE_API uint32_t simdevice_hand_configure(uint64_t tracker, const uint8_t* configuration);
SIMDEVICE_API uint32_t simdevice_hand_data(uint64_t tracker, void* data);
SIMDEVICE_API uint32_t simdevice_hand_static_data(uint64_t tracker, void* data);

SIMDEVICE_API uint32_t simdevice_eye_create(uint64_t* out);
SIMDEVICE_API uint32_t simdevice_eye_destroy(uint64_t tracker);
SIMDEVICE_API uint32_t simdevice_eye_state(uint64_t tracker, void* state);
SIMDEVICE_API uint32_t simdevice_eye_static_data(uint64_t tracker, void* data);

#ifdef __cplusplus
}
#endif
