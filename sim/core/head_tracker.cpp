// The simulated head tracker: live trackers, the tracking state the control
// API sets, and pending map events that a query reports and clears.
#include <cstdint>
#include <set>

#include "device.h"
#include "frames.h"
#include "handles.h"
#include "simdevice/perception_control.h"
#include "simdevice/perception_hooks.h"
#include "simdevice/vendor_hooks.h"

namespace {

struct HeadTracker {
    std::set<uint64_t> trackers;
    uint32_t mode = 0;
    float confidence = 1.0f;
    uint64_t mapEvents = 0;
};

sim::DeviceState<HeadTracker> g_Head;

}  // namespace

extern "C" uint32_t simdevice_head_tracker_create(uint64_t* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();  // takes the device lock itself
    const sim::DeviceLock lock = sim::LockDevice();
    g_Head.Get(lock).trackers.insert(handle);
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_head_tracker_destroy(uint64_t tracker) {
    const sim::DeviceLock lock = sim::LockDevice();
    if (g_Head.Get(lock).trackers.erase(tracker) == 0) return kPlatformInvalidParam;
    sim::ReleaseHandle(lock, tracker);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_head_tracker_frame(uint64_t tracker, uint64_t* first,
                                                 uint64_t* second) {
    if (first == nullptr || second == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    if (g_Head.Get(lock).trackers.count(tracker) == 0) return kPlatformInvalidParam;
    *first = sim::kHeadFrame.first;
    *second = sim::kHeadFrame.second;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_head_tracker_state(uint64_t tracker, uint32_t* mode,
                                                 float* confidence) {
    if (mode == nullptr || confidence == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    const HeadTracker& head = g_Head.Get(lock);
    if (head.trackers.count(tracker) == 0) return kPlatformInvalidParam;
    *mode = head.mode;
    *confidence = head.confidence;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_head_tracker_map_events(uint64_t tracker, uint64_t* events) {
    if (events == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    HeadTracker& head = g_Head.Get(lock);
    if (head.trackers.count(tracker) == 0) return kPlatformInvalidParam;
    *events = head.mapEvents;
    head.mapEvents = 0;
    return kPlatformOk;
}

extern "C" void sim_set_head_tracking_state(uint32_t mode, float confidence) {
    const sim::DeviceLock lock = sim::LockDevice();
    HeadTracker& head = g_Head.Get(lock);
    head.mode = mode;
    head.confidence = confidence;
}

extern "C" void sim_raise_head_map_events(uint64_t bits) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Head.Get(lock).mapEvents |= bits;
}

extern "C" uint32_t sim_head_tracker_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Head.Get(lock).trackers.size());
}
