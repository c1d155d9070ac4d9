// Heap allocations of the calling thread, counted by xrhost's replacement of
// the global operator new. On Linux the plug-in and the simulated device
// share xrhost's C++ runtime, so their allocations are counted too; on
// Windows each DLL carries its own runtime and allocator, which this
// replacement does not reach.
//
// Threads: each thread has its own count; reading it allocates nothing.
#pragma once

#include <cstdint>

uint64_t ThreadAllocations();

// Whether the plug-in's own allocations reach the count on this platform.
bool PluginAllocationsCounted();
