// The simulated device inside the core library: one mutex over all state,
// and one state record per subsystem that sim_reset puts back to its initial
// value. A subsystem adds behaviour in a file of its own here: it defines its
// state record, one DeviceState<> of it, and the C entries that read or
// change it under the lock.
//
// Threads: any; every access to device state holds the device mutex, which
// DeviceLock proves. Nothing is called outside the core while it is held
// (callbacks to the plug-in are made after releasing it).
#pragma once

#include <functional>
#include <mutex>

namespace sim {

using DeviceLock = std::unique_lock<std::mutex>;

DeviceLock LockDevice();

// Registers what sim_reset does for one subsystem; called while the core
// library loads.
void OnReset(std::function<void(const DeviceLock&)> reset);

// Puts every subsystem back to its initial state.
void ResetDevice(const DeviceLock& lock);

// One subsystem's state. Define one at namespace scope per subsystem file.
template <typename State>
class DeviceState {
public:
    DeviceState() {
        OnReset([this](const DeviceLock&) { m_State = State{}; });
    }
    State& Get(const DeviceLock&) { return m_State; }

private:
    State m_State{};
};

}  // namespace sim
