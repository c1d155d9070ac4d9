// The host interfaces kept by the plug-in entry, and logging through the
// host's trace.
//
// Threads: written once by ZylkoPluginLoad on the host's main thread before
// any other entry runs; read freely from any thread afterwards.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/host_interfaces.h"

namespace veyra {

// Log levels of the host trace.
enum LogLevel : int32_t {
    kLogError = 0,
    kLogWarning = 2,
    kLogSuccess = 3,
    kLogUnresolvedSymbol = 5,
};

HostInterfaces* GetHostInterfaces();
HostGraphics* GetHostGraphics();
HostTrace* GetHostTrace();

// Looks an interface up in the registry afresh; null without a registry.
void* FindHostInterface(HostGuid id);

// Set by ZylkoPluginLoad only.
void SetHostInterfaces(HostInterfaces* registry, HostGraphics* graphics, HostTrace* trace);

// Passes the format and its arguments unchanged to the host trace; dropped
// when the host has no trace interface (or hands out one without its entry).
template <typename... Args>
void Log(int32_t level, const char* format, Args... args) {
    static_assert((std::is_scalar_v<Args> && ...), "trace arguments are printf scalars");
    HostTrace* trace = GetHostTrace();
    if (trace != nullptr && trace->Trace != nullptr) trace->Trace(level, format, args...);
}

}  // namespace veyra
