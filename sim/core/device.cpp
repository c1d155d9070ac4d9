#include "device.h"

#include <vector>

#include "simdevice/control.h"

namespace sim {

namespace {

std::mutex& DeviceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void(const DeviceLock&)>>& ResetActions() {
    static std::vector<std::function<void(const DeviceLock&)>> actions;
    return actions;
}

}  // namespace

DeviceLock LockDevice() { return DeviceLock(DeviceMutex()); }

void OnReset(std::function<void(const DeviceLock&)> reset) {
    ResetActions().push_back(std::move(reset));
}

void ResetDevice(const DeviceLock& lock) {
    for (const auto& reset : ResetActions()) reset(lock);
}

}  // namespace sim

extern "C" void sim_reset(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::ResetDevice(lock);
}
