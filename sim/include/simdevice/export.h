// Marks the simulator core's C entries: exported from the core library,
// imported by the vendor libraries, the host simulator and the tests.
#pragma once

#if defined(_WIN32)
#if defined(SIMDEVICE_BUILD)
#define SIMDEVICE_API __declspec(dllexport)
#else
#define SIMDEVICE_API __declspec(dllimport)
#endif
#else
#define SIMDEVICE_API __attribute__((visibility("default")))
#endif
