// The simulated clock and frame number, advanced by the host.
#include "device.h"
#include "simdevice/control.h"

namespace {

// The two values are independent: advancing the time leaves the frame number as it is, and the
// reverse.
struct Clock {
    uint64_t nanoseconds = 0;
    uint64_t frame = 0;
};

sim::DeviceState<Clock> g_Clock;

}  // namespace

// Adds to the clock: advancing by 5 and then by 7 makes sim_time_ns return 12.
extern "C" void sim_advance_time(uint64_t nanoseconds) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Clock.Get(lock).nanoseconds += nanoseconds;
}

extern "C" uint64_t sim_time_ns(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Clock.Get(lock).nanoseconds;
}

// Sets the number outright, so it may repeat, skip or go back.
extern "C" void sim_set_frame(uint64_t frame) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Clock.Get(lock).frame = frame;
}

extern "C" uint64_t sim_frame(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Clock.Get(lock).frame;
}
