// Call counting and fault injection, by vendor function name.
#include <map>
#include <string>

#include "device.h"
#include "simdevice/control.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct CallLedger {
    // The transparent comparator lets find take the const char* directly; with the default one
    // every lookup would build a std::string.
    std::map<std::string, uint64_t, std::less<>> counts;
    std::map<std::string, uint32_t, std::less<>> injected;
    uint64_t total = 0;
};

sim::DeviceState<CallLedger> g_Calls;

}  // namespace

// Counts the call whether or not a result is injected for it. Returns 1 with the result in
// *injected, or 0 with *injected left untouched.
extern "C" uint8_t simdevice_enter(const char* function, uint32_t* injected) {
    const sim::DeviceLock lock = sim::LockDevice();
    CallLedger& ledger = g_Calls.Get(lock);
    ++ledger.total;
    // Found without building a key: a counted call allocates nothing, so the
    // plug-in's steady-state paths can be checked for allocations.
    auto counted = ledger.counts.find(function);
    if (counted == ledger.counts.end()) counted = ledger.counts.emplace(function, 0).first;
    ++counted->second;
    const auto found = ledger.injected.find(function);
    if (found == ledger.injected.end()) return 0;
    *injected = found->second;
    return 1;
}

// The result stays in force for later calls until it is cleared, and a second set replaces the
// first. Presence in the map is what counts, so a result of 0 is injected too.
extern "C" void sim_set_result(const char* function, uint32_t result) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Calls.Get(lock).injected[function] = result;
}

extern "C" void sim_clear_result(const char* function) {
    const sim::DeviceLock lock = sim::LockDevice();
    auto& injected = g_Calls.Get(lock).injected;
    const auto found = injected.find(function);
    if (found != injected.end()) injected.erase(found);
}

// A function that has not been called has no entry and reads as 0.
extern "C" uint64_t sim_call_count(const char* function) {
    const sim::DeviceLock lock = sim::LockDevice();
    const auto& counts = g_Calls.Get(lock).counts;
    const auto found = counts.find(function);
    return found == counts.end() ? 0 : found->second;
}

extern "C" uint64_t sim_total_call_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Calls.Get(lock).total;
}
