// The destruction side of vendor handles: a destroyed value goes back to the
// handle counter, which hands it out again while reuse is on
// (simdevice/handle_control.h).
//
// Threads: any. The first form needs the device lock held, the second takes
// it itself.
#pragma once

#include <cstdint>

#include "device.h"

namespace sim {

void ReleaseHandle(const DeviceLock& lock, uint64_t handle);
void ReleaseHandle(uint64_t handle);

}  // namespace sim
