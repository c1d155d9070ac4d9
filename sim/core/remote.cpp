// Whether the remote-rendering server counts as configured.
#include "device.h"
#include "simdevice/control.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct RemoteServer {
    uint8_t configured = 0;
};

// Get takes the device lock, so both functions below acquire it first.
sim::DeviceState<RemoteServer> g_Remote;

}  // namespace

extern "C" void sim_set_remote_configured(uint8_t configured) {
    const sim::DeviceLock lock = sim::LockDevice();
    // Any nonzero argument is stored as 1, so 200 also reads back as 1.
    g_Remote.Get(lock).configured = configured != 0;
}

extern "C" uint8_t simdevice_remote_configured(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Remote.Get(lock).configured;
}
