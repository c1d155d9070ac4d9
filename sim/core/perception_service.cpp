// The simulated perception service and its snapshots. A snapshot captures
// every coordinate frame at the simulated time it is taken; it is handed out
// as an opaque number, never as an address, so a stale or foreign one is
// refused rather than read.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "device.h"
#include "frames.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"
#include "simdevice/perception_hooks.h"

namespace {

struct Perception {
    uint32_t running = 0;
    uint32_t peakRunning = 0;  // most startups outstanding at once since reset
    uintptr_t lastSnapshot = 0;
    using Snapshots = std::map<uintptr_t, std::vector<sim::CapturedFrame>>;
    Snapshots snapshots;  // live ones
    // Released snapshots' storage, reused so that a steady frame loop
    // allocates nothing here.
    std::vector<Snapshots::node_type> spare;
};

sim::DeviceState<Perception> g_Perception;

// Snapshot values: a recognisable base plus a sequence number.
constexpr uintptr_t kSnapshotBase = 0x5A0000;

}  // namespace

extern "C" uint32_t simdevice_perception_startup(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    Perception& perception = g_Perception.Get(lock);
    if (++perception.running > perception.peakRunning) perception.peakRunning = perception.running;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_perception_shutdown(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    Perception& perception = g_Perception.Get(lock);
    if (perception.running == 0) return kPlatformUnspecifiedFailure;
    --perception.running;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_snapshot_take(void** out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t now = sim_time_ns();  // the clock takes the device lock itself
    const sim::DeviceLock lock = sim::LockDevice();
    Perception& perception = g_Perception.Get(lock);
    if (perception.running == 0) return kPlatformUnspecifiedFailure;
    const uintptr_t id = kSnapshotBase + ++perception.lastSnapshot;
    Perception::Snapshots::node_type node;
    if (!perception.spare.empty()) {
        node = std::move(perception.spare.back());
        perception.spare.pop_back();
    } else {
        node = Perception::Snapshots{{0, {}}}.extract(0);
    }
    node.key() = id;
    sim::CaptureFramesInto(lock, now, &node.mapped());
    perception.snapshots.insert(std::move(node));
    *out = reinterpret_cast<void*>(id);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_snapshot_release(void* snapshot) {
    const sim::DeviceLock lock = sim::LockDevice();
    Perception& perception = g_Perception.Get(lock);
    const auto found = perception.snapshots.find(reinterpret_cast<uintptr_t>(snapshot));
    if (found == perception.snapshots.end()) return kPlatformInvalidParam;
    perception.spare.push_back(perception.snapshots.extract(found));
    return kPlatformOk;
}

extern "C" uint32_t simdevice_snapshot_transform(const void* snapshot, uint64_t first,
                                                 uint64_t second, float out[7]) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    const auto& snapshots = g_Perception.Get(lock).snapshots;
    const auto found = snapshots.find(reinterpret_cast<uintptr_t>(snapshot));
    if (found == snapshots.end()) return kPlatformInvalidParam;
    for (const sim::CapturedFrame& frame : found->second) {
        if (frame.id.first == first && frame.id.second == second) {
            std::memcpy(out, &frame.transform, sizeof frame.transform);
            return kPlatformOk;
        }
    }
    return kSnapshotPoseNotFound;
}

extern "C" uint32_t sim_perception_running(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Perception.Get(lock).running;
}

extern "C" uint32_t sim_perception_peak_running(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Perception.Get(lock).peakRunning;
}

extern "C" uint32_t sim_snapshot_live_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Perception.Get(lock).snapshots.size());
}
