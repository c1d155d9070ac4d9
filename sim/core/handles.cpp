// Vendor handles, numbered in creation order so that runs repeat exactly.
#include "device.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct HandleCounter {
    uint64_t last = 0;
};

sim::DeviceState<HandleCounter> g_Handles;

}  // namespace

extern "C" uint64_t simdevice_new_handle(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return ++g_Handles.Get(lock).last;
}
