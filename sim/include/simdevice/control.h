// Control of the simulated device, for tests and the host simulator. The
// device is one per process: the four vendor libraries and every caller of
// this API share the core library's single instance.
//
// Threads: any. Every entry takes the device's one mutex; none calls back
// into the caller. State after sim_reset (and at load) is fully determined:
// no injected results, all counts zero, clock and frame at zero, handles
// numbered from 1 again, remote server not configured.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Back to the state at load.
SIMDEVICE_API void sim_reset(void);

// Fault injection by vendor function name ("MLInputCreate"): from now on the
// function counts its call and returns `result` without doing anything else,
// until sim_clear_result or sim_reset. The three functions that return no
// result code (MLSnapshotGetResultString and the two GL format conversions)
// only count their calls.
SIMDEVICE_API void sim_set_result(const char* function, uint32_t result);
SIMDEVICE_API void sim_clear_result(const char* function);

// How often the named vendor function was called since the last reset, and
// how many vendor calls there were in all.
SIMDEVICE_API uint64_t sim_call_count(const char* function);
SIMDEVICE_API uint64_t sim_total_call_count(void);

// The simulated clock: the host advances it once per frame.
SIMDEVICE_API void sim_advance_time(uint64_t nanoseconds);
SIMDEVICE_API uint64_t sim_time_ns(void);
SIMDEVICE_API void sim_set_frame(uint64_t frame);
SIMDEVICE_API uint64_t sim_frame(void);

// What MLRemoteIsServerConfigured reports (0 or 1; 0 after reset).
SIMDEVICE_API void sim_set_remote_configured(uint8_t configured);

#ifdef __cplusplus
}
#endif
