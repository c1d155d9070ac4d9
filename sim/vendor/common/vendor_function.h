// What every simulated vendor function shares: its declaration, made from
// the simulator's own list of vendor functions (simdevice/vendor/functions.h)
// so that a definition with another signature fails to compile, and the entry
// into the core that counts the call and applies an injected result.
//
// The vendor libraries' sources work on the vendor records unqualified.
//
// Threads: whichever thread calls the vendor function.
#pragma once

#include <type_traits>

#include "simdevice/fault_control.h"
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

// The same for a function that hands out a handle through `out` (a
// PlatformHandle or a snapshot pointer): under a handle fault it answers Ok
// with the faulty handle and does nothing else.
template <typename Handle, typename Body>
PlatformResult HandleCall(const char* function, Handle* out, Body&& body) {
    uint32_t injected = 0;
    if (simdevice_enter(function, &injected) != 0) return static_cast<PlatformResult>(injected);
    const uint32_t fault = simdevice_handle_fault(function);
    if (fault == SIM_HANDLE_FAULT_NONE || out == nullptr) return body();
    const uint64_t value =
        fault == SIM_HANDLE_FAULT_NEVER_ISSUED ? SIM_NEVER_ISSUED_HANDLE : kInvalidPlatformHandle;
    if constexpr (std::is_pointer_v<Handle>) {
        *out = fault == SIM_HANDLE_FAULT_NEVER_ISSUED ? reinterpret_cast<Handle>(value) : nullptr;
    } else {
        *out = value;
    }
    return kPlatformOk;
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
