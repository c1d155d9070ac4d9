/*
 * Keeps the one device mutex and the list of reset actions that DeviceState objects add as they
 * are built, so that sim_reset can run them in registration order under a single lock and no other
 * lock holder sees a half-reset device.
 */
#include "device.h"

#include <vector>

#include "simdevice/control.h"

namespace sim {

namespace {

std::mutex& DeviceMutex() { return Lasting<std::mutex>(); }

std::vector<std::function<void(const DeviceLock&)>>& ResetActions() {
    return Lasting<std::vector<std::function<void(const DeviceLock&)>>>();
}

}  // namespace

DeviceLock LockDevice() { return DeviceLock(DeviceMutex()); }

// Takes no lock, so registration has to happen before other threads can call in.
void OnReset(std::function<void(const DeviceLock&)> reset) {
    ResetActions().push_back(std::move(reset));
}

void ResetDevice(const DeviceLock& lock) {
    for (const auto& reset : ResetActions()) reset(lock);
}

static_assert(std::is_trivially_destructible_v<DeviceState<int>>,
              "device state must outlive every caller, also at process exit");

}  // namespace sim

extern "C" void sim_reset(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::ResetDevice(lock);
}
