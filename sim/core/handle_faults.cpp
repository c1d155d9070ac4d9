// Handle faults by vendor function name, and the count of live handles.
#include <map>
#include <string>

#include "device.h"
#include "simdevice/control.h"
#include "simdevice/fault_control.h"
#include "simdevice/graphics_control.h"
#include "simdevice/image_tracking_control.h"
#include "simdevice/input_control.h"
#include "simdevice/meshing_control.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct HandleFaults {
    std::map<std::string, uint32_t, std::less<>> faults;
};

sim::DeviceState<HandleFaults> g_HandleFaults;

}  // namespace

extern "C" uint32_t simdevice_handle_fault(const char* function) {
    const sim::DeviceLock lock = sim::LockDevice();
    const auto& faults = g_HandleFaults.Get(lock).faults;
    if (faults.empty()) return SIM_HANDLE_FAULT_NONE;  // the common case costs no look-up
    const auto found = faults.find(function);
    return found == faults.end() ? uint32_t{SIM_HANDLE_FAULT_NONE} : found->second;
}

extern "C" void sim_set_handle_fault(const char* function, uint32_t fault) {
    if (function == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    auto& faults = g_HandleFaults.Get(lock).faults;
    if (fault == SIM_HANDLE_FAULT_NONE) {
        faults.erase(std::string(function));
    } else {
        faults[function] = fault;
    }
}

extern "C" void sim_clear_handle_fault(const char* function) {
    sim_set_handle_fault(function, SIM_HANDLE_FAULT_NONE);
}

// Each count takes the device lock itself.
extern "C" uint64_t sim_live_handle_count(void) {
    SimGraphicsStats graphics{};
    sim_graphics_stats(&graphics);
    return uint64_t{sim_perception_running()} + sim_snapshot_live_count() +
           sim_head_tracker_count() + sim_eye_tracker_count() + sim_hand_tracker_count() +
           sim_controller_tracker_count() + sim_input_service_count() + graphics.liveClients +
           sim_meshing_live_clients() + sim_meshing_live_requests() + sim_image_tracker_count() +
           sim_image_target_count();
}
