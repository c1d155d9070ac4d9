// Control of the simulated image tracker for tests and the host simulator.
#include <algorithm>
#include <cstring>

#include "frames.h"
#include "image_tracking_state.h"
#include "simdevice/image_tracking_control.h"

namespace {

// Lets tests read and steer the image tracker's shared state from outside the vendor calls.
// Entries that touch this state take the device lock first and hold it until they return. Lookups
// by handle go through Find, whose pointer refers into the target map, so it is good only while
// the lock is held and the target stays in the map. Statuses and faults set here do nothing at
// once: the tracker functions read them on a later call.
sim::SimTarget* Find(const sim::DeviceLock& lock, uint64_t target) {
    auto& targets = sim::ImageTrackingState(lock).targets;
    const auto found = targets.find(target);
    return found == targets.end() ? nullptr : &found->second;
}

}  // namespace

extern "C" uint32_t sim_image_tracker_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(sim::ImageTrackingState(lock).trackers.size());
}

// Returns 0 once the newest tracker is destroyed, even if older ones live on, because lastTracker
// is not moved back. Null outputs are skipped.
extern "C" uint8_t sim_image_tracker_last(uint64_t* handle, uint32_t* limit, uint8_t* enabled) {
    const sim::DeviceLock lock = sim::LockDevice();
    const sim::ImageTracking& state = sim::ImageTrackingState(lock);
    const auto found = state.trackers.find(state.lastTracker);
    if (found == state.trackers.end()) return 0;
    if (handle != nullptr) *handle = found->first;
    if (limit != nullptr) *limit = found->second.limit;
    if (enabled != nullptr) *enabled = found->second.enabled;
    return 1;
}

extern "C" uint32_t sim_image_target_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(sim::ImageTrackingState(lock).targets.size());
}

extern "C" uint64_t sim_image_target_find(const char* name) {
    if (name == nullptr) return 0;
    const sim::DeviceLock lock = sim::LockDevice();
    // The map is walked in ascending handle order, so of two targets with the same name the lower
    // handle is returned.
    for (const auto& [handle, target] : sim::ImageTrackingState(lock).targets) {
        if (target.name == name) return handle;
    }
    return 0;
}

extern "C" uint8_t sim_image_target_state(uint64_t target, SimImageTarget* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    const sim::SimTarget* found = Find(lock, target);
    if (found == nullptr || out == nullptr) return 0;
    *out = SimImageTarget{};
    out->tracker = found->tracker;
    out->longerSide = found->longerSide;
    out->stationary = found->stationary;
    out->enabled = found->enabled;
    out->width = found->width;
    out->height = found->height;
    out->format = found->format;
    out->pixelHash = found->pixelHash;
    out->settingsUpdates = found->settingsUpdates;
    // A longer name is cut to fit; the terminator comes from the zeroed record, since strncpy adds
    // none when it cuts.
    std::strncpy(out->name, found->name.c_str(), sizeof out->name - 1);
    return 1;
}

extern "C" uint64_t sim_image_pixel_hash(const void* pixels, uint32_t width, uint32_t height) {
    return pixels == nullptr ? 0 : sim::PixelHash(pixels, width, height);
}

extern "C" void sim_image_target_set_status(uint64_t target, uint64_t fromNanoseconds,
                                            uint32_t status) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::SimTarget* found = Find(lock, target);
    if (found == nullptr) return;
    auto& steps = found->statuses;
    // Finds the first step not earlier than the new one, which keeps the list sorted as
    // TargetStatus needs. With steps at 100 and 300, a status from 200 goes in between, one from
    // 300 overwrites, and one from 400 is appended.
    const auto at = std::find_if(steps.begin(), steps.end(), [&](const sim::StatusStep& step) {
        return step.from >= fromNanoseconds;
    });
    if (at != steps.end() && at->from == fromNanoseconds) {
        at->status = status;
    } else {
        steps.insert(at, sim::StatusStep{fromNanoseconds, status});
    }
}

extern "C" void sim_image_target_clear_status(uint64_t target) {
    const sim::DeviceLock lock = sim::LockDevice();
    if (sim::SimTarget* found = Find(lock, target)) found->statuses.clear();
}

// Computed from the handle alone, so it needs no lock, accepts unknown handles and ignores
// sim_image_target_report_frame.
extern "C" void sim_image_target_frame(uint64_t target, uint64_t* first, uint64_t* second) {
    const FrameUid frame{sim::kImageTargetFrameTag, target};
    if (first != nullptr) *first = frame.first;
    if (second != nullptr) *second = frame.second;
}

extern "C" void sim_image_target_set_path(uint64_t target, const float start[7],
                                          const float velocity[3]) {
    if (start == nullptr) return;
    PlatformTransform origin;
    std::memcpy(&origin, start, sizeof origin);
    float speed[3] = {0.0f, 0.0f, 0.0f};
    if (velocity != nullptr) std::memcpy(speed, velocity, sizeof speed);
    const sim::DeviceLock lock = sim::LockDevice();
    const sim::SimTarget* found = Find(lock, target);
    if (found == nullptr) return;
    // The path captures copies, so the caller's arrays may go away afterwards. It moves the
    // target's own frame, not the reported one.
    sim::SetFramePath(
        lock, found->frame, [origin, speed](const sim::DeviceLock&, uint64_t nanoseconds) {
            // Scaled in double before narrowing to float. Time counts from zero, not from this
            // call: at 2,000,000,000 ns a speed of 0.5 has added 1.0 to the start position.
            const float t = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
            PlatformTransform at = origin;
            for (int axis = 0; axis < 3; ++axis) at.position[axis] += speed[axis] * t;
            return at;
        });
}

extern "C" void sim_image_target_report_frame(uint64_t target, uint64_t first, uint64_t second) {
    const sim::DeviceLock lock = sim::LockDevice();
    if (sim::SimTarget* found = Find(lock, target)) found->reportedFrame = FrameUid{first, second};
}

extern "C" void sim_image_inject_fault(uint32_t fault) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::ImageTrackingState(lock).fault = fault;
}
