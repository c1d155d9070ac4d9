// The simulated image tracker functions: trackers, targets and their results.
#include <cmath>
#include <cstring>
#include <utility>

#include "frames.h"
#include "handles.h"
#include "image_tracking_state.h"
#include "simdevice/control.h"
#include "simdevice/image_tracking_control.h"
#include "simdevice/image_tracking_hooks.h"
#include "simdevice/vendor_hooks.h"

namespace sim {

namespace {

// Keeps the simulated trackers and their targets in one device-wide state and answers the vendor
// calls from it. A tracker must exist before targets are added to it, and each target gets a
// coordinate frame built from its handle. Later calls must name both the tracker and the target,
// and FindTarget rejects a mismatched pair. Statuses are not stored as a current value but worked
// out by TargetStatus at each query. Removing a target, or destroying its tracker, also gives up
// its frame and handle.
DeviceState<ImageTracking> g_ImageTracking;

}  // namespace

ImageTracking& ImageTrackingState(const DeviceLock& lock) { return g_ImageTracking.Get(lock); }

// A target that is disabled, or whose tracker is disabled or gone, reports 2 whatever its script
// says. Otherwise the last step already begun wins, and 0 holds before the first one. With steps
// {100, 1} and {200, 3}, time 50 gives 0, 150 gives 1 and 200 gives 3.
uint32_t TargetStatus(const ImageTracking& state, const SimTarget& target, uint64_t nanoseconds) {
    const auto tracker = state.trackers.find(target.tracker);
    if (target.enabled == 0 || tracker == state.trackers.end() || tracker->second.enabled == 0) {
        return 2;
    }
    uint32_t status = 0;
    // Relies on the steps being sorted by start time: a later match simply replaces an earlier
    // one.
    for (const StatusStep& step : target.statuses) {
        if (step.from <= nanoseconds) status = step.status;
    }
    return status;
}

// 64-bit FNV-1a over four bytes per pixel, so the buffer must hold width * height * 4 bytes
// without row padding. An empty image yields the starting value, not 0.
uint64_t PixelHash(const void* pixels, uint32_t width, uint32_t height) {
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    // Widened before multiplying; in 32 bits a 65536 by 65536 image would count as zero bytes.
    const uint64_t count = uint64_t{width} * height * 4;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint64_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

}  // namespace sim

namespace {

using sim::ImageTracking;
using sim::SimTarget;

// The target of that tracker; null when either is unknown.
SimTarget* FindTarget(ImageTracking& state, uint64_t tracker, uint64_t target) {
    if (state.trackers.count(tracker) == 0) return nullptr;
    const auto found = state.targets.find(target);
    // A target that belongs to another tracker is treated as unknown, so one tracker cannot change
    // another's targets.
    if (found == state.targets.end() || found->second.tracker != tracker) return nullptr;
    return &found->second;
}

// The finite check is needed besides the sign check, because infinity is also greater than zero.
// An empty name passes; a null one must not, as it is later assigned to a std::string.
bool ValidSettings(const ImageTargetSettings& settings) {
    return settings.name != nullptr && std::isfinite(settings.longerSide) &&
           settings.longerSide > 0.0f;
}

}  // namespace

extern "C" uint32_t simdevice_image_tracker_init_settings(void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    *static_cast<ImageTrackerSettings*>(settings) = ImageTrackerSettings{10, 1, {}};
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_create(const void* settings, uint64_t* out) {
    if (settings == nullptr || out == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    state.trackers[handle] = *static_cast<const ImageTrackerSettings*>(settings);
    state.lastTracker = handle;
    // With this fault the tracker exists and is the newest, but the caller's output stays
    // unwritten although the call reports success. The fault is spent after one use.
    if (state.fault == SIM_IMAGE_FAULT_CREATE_WITHOUT_HANDLE) {
        state.fault = SIM_IMAGE_FAULT_NONE;
        return kPlatformOk;
    }
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_update_settings(uint64_t tracker,
                                                            const void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    const auto found = state.trackers.find(tracker);
    if (found == state.trackers.end()) return kPlatformInvalidParam;
    // Replaces the whole record. The targets are not touched, yet disabling the tracker changes
    // their status at the next query, since TargetStatus reads the tracker's flag.
    found->second = *static_cast<const ImageTrackerSettings*>(settings);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_destroy(uint64_t tracker) {
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    if (state.trackers.erase(tracker) == 0) return kPlatformInvalidParam;
    // Targets go with their tracker. The frame and handle are read before the erase, which
    // destroys the entry and returns the next iterator.
    for (auto it = state.targets.begin(); it != state.targets.end();) {
        if (it->second.tracker != tracker) {
            ++it;
            continue;
        }
        sim::RemoveFrame(lock, it->second.frame);
        sim::ReleaseHandle(lock, it->first);
        it = state.targets.erase(it);
    }
    sim::ReleaseHandle(lock, tracker);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_add_target(uint64_t tracker, const void* settings,
                                                       const void* pixels, uint32_t width,
                                                       uint32_t height, uint32_t format,
                                                       uint64_t* target) {
    if (settings == nullptr || pixels == nullptr || target == nullptr || width == 0 ||
        height == 0 || format != kTargetPixelFormat) {
        return kPlatformInvalidParam;
    }
    const auto& targetSettings = *static_cast<const ImageTargetSettings*>(settings);
    if (!ValidSettings(targetSettings)) return kPlatformInvalidParam;
    // Hashed before the lock is taken, so a large image does not hold up other users of the
    // device.
    const uint64_t hash = sim::PixelHash(pixels, width, height);
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    if (state.trackers.count(tracker) == 0) return kPlatformInvalidParam;
    // Takes and clears whatever fault is pending, even one meant for tracker creation. Calls
    // rejected above leave it armed.
    const uint32_t fault = std::exchange(state.fault, uint32_t{SIM_IMAGE_FAULT_NONE});
    if (fault == SIM_IMAGE_FAULT_ADD_WITHOUT_HANDLE) return kPlatformOk;
    // Hands out the previous target's handle and adds nothing. When no target was ever added there
    // is nothing to repeat, and the call goes on as a normal add.
    if (fault == SIM_IMAGE_FAULT_ADD_REPEATS_HANDLE && state.lastTarget != 0) {
        *target = state.lastTarget;
        return kPlatformOk;
    }
    SimTarget added;
    added.tracker = tracker;
    added.name = targetSettings.name;
    added.longerSide = targetSettings.longerSide;
    added.stationary = targetSettings.stationary;
    added.enabled = targetSettings.enabled;
    added.width = width;
    added.height = height;
    added.format = format;
    added.pixelHash = hash;
    added.frame = FrameUid{sim::kImageTargetFrameTag, handle};
    // The reported frame starts equal to the real one; sim_image_target_report_frame can make them
    // differ, while placement and removal keep using the real one.
    added.reportedFrame = added.frame;
    PlatformTransform place{};
    place.rotation[3] = 1.0f;
    // Spreads targets along x in steps of 0.5: the first stands at 0, the third at 1.0. The
    // counter does not go down on removal, so places are not reused.
    place.position[0] = 0.5f * static_cast<float>(state.targetsAdded++);
    place.position[1] = 1.5f;
    place.position[2] = -2.0f;
    sim::SetFrameTransform(lock, added.frame, place);
    state.targets.emplace(handle, std::move(added));
    state.lastTarget = handle;
    *target = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_remove_target(uint64_t tracker, uint64_t target) {
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    SimTarget* found = FindTarget(state, tracker, target);
    if (found == nullptr) return kPlatformInvalidParam;
    // The frame must go first, because found points into the map and dangles after the erase.
    sim::RemoveFrame(lock, found->frame);
    state.targets.erase(target);
    sim::ReleaseHandle(lock, target);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_update_target(uint64_t tracker, uint64_t target,
                                                          const void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    const auto& targetSettings = *static_cast<const ImageTargetSettings*>(settings);
    if (!ValidSettings(targetSettings)) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    SimTarget* found = FindTarget(sim::ImageTrackingState(lock), tracker, target);
    if (found == nullptr) return kPlatformInvalidParam;
    // Size, format, pixel hash and frame stay as they were when the target was added; only the
    // settings change. The counter below therefore counts accepted updates, not attempts.
    found->name = targetSettings.name;
    found->longerSide = targetSettings.longerSide;
    found->stationary = targetSettings.stationary;
    found->enabled = targetSettings.enabled;
    ++found->settingsUpdates;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_target_result(uint64_t tracker, uint64_t target,
                                                          void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t now = sim_time_ns();  // the clock takes the device lock itself
    const sim::DeviceLock lock = sim::LockDevice();
    ImageTracking& state = sim::ImageTrackingState(lock);
    const SimTarget* found = FindTarget(state, tracker, target);
    if (found == nullptr) return kPlatformInvalidParam;
    static_cast<ImageTargetResult*>(out)->status = sim::TargetStatus(state, *found, now);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_image_tracker_target_static_data(uint64_t tracker, uint64_t target,
                                                               void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    const SimTarget* found = FindTarget(sim::ImageTrackingState(lock), tracker, target);
    if (found == nullptr) return kPlatformInvalidParam;
    // Gives the reported frame, whether or not the target is enabled or tracked.
    static_cast<ImageTargetStaticData*>(out)->frame = found->reportedFrame;
    return kPlatformOk;
}
