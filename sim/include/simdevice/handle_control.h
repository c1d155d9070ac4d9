// Handle values handed out again. A real platform may give a new object the
// value of one it destroyed a moment ago; with reuse on, the simulator does
// so on purpose, so that a test can show the plug-in never takes the new
// object for the old one (a stale handle kept and used, destroyed twice).
//
// Threads: any; every entry takes the device mutex. Off after sim_reset.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// While on, each new handle (tracker, client, request, image target, input
// service) is the value destroyed most recently and not yet handed out
// again, while there is one; fresh values come after. Turning it off forgets
// the destroyed values.
SIMDEVICE_API void sim_set_handle_reuse(uint8_t on);
// How many handles were handed out again since the last reset.
SIMDEVICE_API uint64_t sim_reused_handle_count(void);

#ifdef __cplusplus
}
#endif
