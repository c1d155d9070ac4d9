// What every simulated vendor function shares: its declaration, made from
// the simulator's own list of vendor functions (simdevice/vendor/functions.h)
// so that a definition with another signature fails to compile, and the entry
// into the core that counts the call and applies an injected result.
//
// The vendor libraries' sources work on the vendor records unqualified.
//
// Threads: whichever thread calls the vendor function.
#pragma once

#include "simdevice/vendor/functions.h"
#include "simdevice/vendor_hooks.h"

#if defined(_WIN32)
#define SIM_VENDOR_EXPORT __declspec(dllexport)
#else
#define SIM_VENDOR_EXPORT __attribute__((visibility("default")))
#endif

using namespace simdevice::vendor;

#define SIM_DECLARE_VENDOR_FUNCTION(name, result, params) \
    extern "C" SIM_VENDOR_EXPORT result name params;
#define SIM_DECLARE_VENDOR_FAMILY(family, library, LIST) LIST(SIM_DECLARE_VENDOR_FUNCTION)

SIMDEVICE_VENDOR_FAMILIES(SIM_DECLARE_VENDOR_FAMILY)

#undef SIM_DECLARE_VENDOR_FAMILY
#undef SIM_DECLARE_VENDOR_FUNCTION

namespace sim {

// Counts the call of `function` (pass __func__) and returns the injected
// result when one is set; otherwise runs `body` and returns its result.
template <typename Body>
PlatformResult VendorCall(const char* function, Body&& body) {
    uint32_t injected = 0;
    if (simdevice_enter(function, &injected) != 0) return static_cast<PlatformResult>(injected);
    return body();
}

// Counts a call of a function that returns no result code.
inline void CountCall(const char* function) {
    uint32_t ignored = 0;
    simdevice_enter(function, &ignored);
}

// For functions without behaviour of their own yet.
inline PlatformResult Succeed() { return kPlatformOk; }

// Creation functions hand out a fresh handle.
inline PlatformResult CreateHandle(PlatformHandle* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    *out = simdevice_new_handle();
    return kPlatformOk;
}

// Destruction through a pointer leaves the caller's handle invalid.
inline PlatformResult ClearHandle(PlatformHandle* handle) {
    if (handle == nullptr) return kPlatformInvalidParam;
    *handle = kInvalidPlatformHandle;
    return kPlatformOk;
}

}  // namespace sim
