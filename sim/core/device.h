// The simulated device inside the core library: one mutex over all state,
// and one state record per subsystem that sim_reset puts back to its initial
// value. A subsystem adds behaviour in a file of its own here: it defines its
// state record, one DeviceState<> of it, and the C entries that read or
// change it under the lock.
//
// Like a real platform library, the device stays usable for as long as
// anything can call it: its state is never destroyed. At process exit the
// plug-in's process-wide holders release their vendor objects after this
// library's destructors would have run (this library is loaded after the
// plug-in when the vendor libraries bring it in, and torn down before it).
//
// Threads: any; every access to device state holds the device mutex, which
// DeviceLock proves. Nothing is called outside the core while it is held
// (callbacks to the plug-in are made after releasing it).
#pragma once

#include <functional>
#include <mutex>
#include <type_traits>

namespace sim {

using DeviceLock = std::unique_lock<std::mutex>;

DeviceLock LockDevice();

// Registers what sim_reset does for one subsystem; called while the core
// library loads.
void OnReset(std::function<void(const DeviceLock&)> reset);

// Puts every subsystem back to its initial state.
void ResetDevice(const DeviceLock& lock);

// An object built once and never destroyed, for process-wide simulator
// state other than a DeviceState. Reachable from static storage to the end,
// so leak checkers do not count it.
template <typename T>
T& Lasting() {
    static T* const object = new T();
    return *object;
}

// One subsystem's state. Define one at namespace scope per subsystem file.
// The holder itself has no destructor; the state it points to lives on.
template <typename State>
class DeviceState {
public:
    DeviceState() {
        OnReset([this](const DeviceLock&) { *m_State = State{}; });
    }
    State& Get(const DeviceLock&) { return *m_State; }

private:
    State* const m_State = new State{};
};

}  // namespace sim
