// The core entries that every vendor library calls. Each vendor function
// enters the core once per call, through simdevice_enter, before it does
// anything else; behaviour of its own goes through further core entries (one
// hooks header per subsystem).
//
// Threads: whichever thread calls the vendor function. Each entry takes the
// device mutex for its own duration only.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Counts a call of `function`. Returns 1 and writes the injected result when
// one is set for it, else returns 0.
SIMDEVICE_API uint8_t simdevice_enter(const char* function, uint32_t* injected);

// The handle fault set for `function` (a SimHandleFault), 0 for none.
SIMDEVICE_API uint32_t simdevice_handle_fault(const char* function);

// A fresh vendor handle: 1, 2, 3... after each reset; never all bits set.
SIMDEVICE_API uint64_t simdevice_new_handle(void);

SIMDEVICE_API uint8_t simdevice_remote_configured(void);

#ifdef __cplusplus
}
#endif
