// Vendor handles, numbered in creation order so that runs repeat exactly;
// with reuse on, destroyed values come back first, the latest first.
#include "handles.h"

#include <vector>

#include "simdevice/handle_control.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct HandleCounter {
    uint64_t last = 0;
    bool reuse = false;
    std::vector<uint64_t> destroyed;  // most recent last; only while reuse is on
    uint64_t reused = 0;
};

sim::DeviceState<HandleCounter> g_Handles;

}  // namespace

namespace sim {

void ReleaseHandle(const DeviceLock& lock, uint64_t handle) {
    HandleCounter& handles = g_Handles.Get(lock);
    if (handles.reuse) handles.destroyed.push_back(handle);
}

void ReleaseHandle(uint64_t handle) { ReleaseHandle(LockDevice(), handle); }

}  // namespace sim

extern "C" uint64_t simdevice_new_handle(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    HandleCounter& handles = g_Handles.Get(lock);
    if (handles.reuse && !handles.destroyed.empty()) {
        const uint64_t handle = handles.destroyed.back();
        handles.destroyed.pop_back();
        ++handles.reused;
        return handle;
    }
    return ++handles.last;
}

extern "C" void sim_set_handle_reuse(uint8_t on) {
    const sim::DeviceLock lock = sim::LockDevice();
    HandleCounter& handles = g_Handles.Get(lock);
    handles.reuse = on != 0;
    if (!handles.reuse) handles.destroyed.clear();
}

extern "C" uint64_t sim_reused_handle_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Handles.Get(lock).reused;
}
