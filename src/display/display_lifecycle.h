// The "MagicLeap-Display" lifecycle callbacks that the plug-in entry registers.
//
// Threads: the thread on which the host drives its subsystems.
#pragma once

#include <cstdint>

namespace veyra::display {

int32_t Initialize(uint64_t handle, void* userData);
int32_t Start(uint64_t handle, void* userData);
void Stop(uint64_t handle, void* userData);
void Shutdown(uint64_t handle, void* userData);

}  // namespace veyra::display
