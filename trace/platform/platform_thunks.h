// The trace platform: the four vendor libraries built from the simulator's
// list of vendor functions, every function a thunk of the same signature
// that hands its arguments to the trace core. Built twice: the recording
// platform (VT_RECORDING_PLATFORM) forwards each call to the same library
// in the folder being recorded and has the core write it; the replay
// platform answers each call from the recording through the core and
// touches no simulator.
//
// VT_DEFINE_PLATFORM_FAMILY(LIST) defines the functions of one family; each
// library's source lists its families.
//
// Threads: whichever thread calls the vendor function.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "veyratrace/api.h"
#include "veyratrace/call_layout.h"
#include "veyratrace/platform_functions.h"

#if defined(_WIN32)
#define VT_PLATFORM_EXPORT __declspec(dllexport)
#else
#define VT_PLATFORM_EXPORT __attribute__((visibility("default")))
#endif

// The thunks' sources work on the vendor records unqualified, as the
// simulator's do.
using namespace simdevice::vendor;

namespace veyratrace::platform {

#if defined(VT_RECORDING_PLATFORM)
// The function `name` of this library in the folder being recorded, or null
// (the core is told it is missing).
void* TargetFunction(uint32_t function, const char* name);

// The input service's callbacks are replaced by ones that write each
// callback before they pass it on; the service's destruction drops them.
const ControllerCallbacks* WrapControllerCallbacks(PlatformHandle input,
                                                   const ControllerCallbacks* callbacks,
                                                   void** user);
void DropControllerCallbacks(PlatformHandle input);
#endif

template <typename R>
R MissingResult() {
    if constexpr (std::is_same_v<R, PlatformResult>) {
        return kPlatformUnspecifiedFailure;
    } else if constexpr (std::is_same_v<R, const char*>) {
        return "";
    } else {
        return R{};
    }
}

template <typename F, uint32_t Function, const char* Name, typename R, typename... A>
R Call(A... arguments) {
    void* args[] = {static_cast<void*>(&arguments)..., nullptr};
    R result = MissingResult<R>();
#if defined(VT_RECORDING_PLATFORM)
    void* const call = veyratrace_platform_begin(Function, args);
    using Target = R (*)(A...);
    const auto target = reinterpret_cast<Target>(TargetFunction(Function, Name));
    if constexpr (Function == kPlatform_MLInputSetControllerCallbacks) {
        const auto [input, callbacks, user] = std::tie(arguments...);
        void* wrappedUser = user;
        const ControllerCallbacks* wrapped =
            WrapControllerCallbacks(input, callbacks, &wrappedUser);
        if (target != nullptr) result = target(input, wrapped, wrappedUser);
    } else {
        if (target != nullptr) result = target(arguments...);
    }
    if constexpr (Function == kPlatform_MLInputDestroy) {
        DropControllerCallbacks(arguments...);
    }
    veyratrace_platform_end(call, args, &result);
#else
    veyratrace_platform_answer(Function, args, &result);
#endif
    return result;
}

}  // namespace veyratrace::platform

#define VT_DEFINE_PLATFORM_FUNCTION(name, result, params)                             \
    namespace veyratrace::platform {                                                  \
    using name##_Type = result params;                                                \
    inline constexpr char name##_Name[] = #name;                                      \
    }                                                                                 \
    extern "C" VT_PLATFORM_EXPORT result name(                                        \
        VT_TYPED_PARAMS(veyratrace::platform::name##_Type, VT_PARAM_COUNT params)) {  \
        return veyratrace::platform::Call<veyratrace::platform::name##_Type,          \
                                          veyratrace::kPlatform_##name,               \
                                          veyratrace::platform::name##_Name, result>( \
            VT_PARAM_NAMES(VT_PARAM_COUNT params));                                   \
    }

#define VT_DEFINE_PLATFORM_FAMILY(LIST) LIST(VT_DEFINE_PLATFORM_FUNCTION)
