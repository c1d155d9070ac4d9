// The frame table and the scripted head path.
#include "frames.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "simdevice/perception_control.h"

namespace sim {

namespace {

struct FrameEntry {
    FrameUid id;
    FramePath path;
};

// After reset only the head's frame, on its path.
struct FrameTable {
    std::vector<FrameEntry> frames{{kHeadFrame, HeadPathTransform}};
};

DeviceState<FrameTable> g_Frames;

bool SameFrame(FrameUid a, FrameUid b) { return a.first == b.first && a.second == b.second; }

PlatformTransform FromFloats(const float values[7]) {
    PlatformTransform transform;
    std::memcpy(&transform, values, sizeof transform);
    return transform;
}

void ToFloats(const PlatformTransform& transform, float out[7]) {
    std::memcpy(out, &transform, sizeof transform);
}

}  // namespace

void SetFramePath(const DeviceLock& lock, FrameUid id, FramePath path) {
    std::vector<FrameEntry>& frames = g_Frames.Get(lock).frames;
    for (FrameEntry& entry : frames) {
        if (SameFrame(entry.id, id)) {
            entry.path = std::move(path);
            return;
        }
    }
    frames.push_back({id, std::move(path)});
}

void SetFrameTransform(const DeviceLock& lock, FrameUid id, PlatformTransform transform) {
    SetFramePath(lock, id, [transform](uint64_t) { return transform; });
}

void RemoveFrame(const DeviceLock& lock, FrameUid id) {
    std::vector<FrameEntry>& frames = g_Frames.Get(lock).frames;
    std::erase_if(frames, [id](const FrameEntry& entry) { return SameFrame(entry.id, id); });
}

std::vector<CapturedFrame> CaptureFrames(const DeviceLock& lock, uint64_t nanoseconds) {
    std::vector<CapturedFrame> captured;
    CaptureFramesInto(lock, nanoseconds, &captured);
    return captured;
}

void CaptureFramesInto(const DeviceLock& lock, uint64_t nanoseconds,
                       std::vector<CapturedFrame>* out) {
    out->clear();
    for (const FrameEntry& entry : g_Frames.Get(lock).frames) {
        out->push_back({entry.id, entry.path(nanoseconds)});
    }
}

bool TryFrameTransform(const DeviceLock& lock, FrameUid id, uint64_t nanoseconds,
                       PlatformTransform* out) {
    for (const FrameEntry& entry : g_Frames.Get(lock).frames) {
        if (SameFrame(entry.id, id)) {
            *out = entry.path(nanoseconds);
            return true;
        }
    }
    return false;
}

PlatformTransform HeadPathTransform(uint64_t nanoseconds) {
    const double t = static_cast<double>(nanoseconds) * 1e-9;
    const double yaw = 0.5 * std::sin(0.4 * t);  // turns to and fro, about 30 degrees
    PlatformTransform transform{};
    transform.rotation[1] = static_cast<float>(std::sin(yaw / 2));
    transform.rotation[3] = static_cast<float>(std::cos(yaw / 2));
    transform.position[0] = static_cast<float>(0.25 * std::sin(0.8 * t));        // sway
    transform.position[1] = static_cast<float>(1.6 + 0.01 * std::sin(4.0 * t));  // step bob
    transform.position[2] = static_cast<float>(-0.5 * t);  // walks forward at 0.5 m/s
    return transform;
}

}  // namespace sim

extern "C" void sim_set_frame_transform(uint64_t first, uint64_t second, const float transform[7]) {
    if (transform == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    sim::SetFrameTransform(lock, FrameUid{first, second}, sim::FromFloats(transform));
}

extern "C" void sim_remove_frame(uint64_t first, uint64_t second) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::RemoveFrame(lock, FrameUid{first, second});
}

extern "C" void sim_head_frame(uint64_t* first, uint64_t* second) {
    if (first != nullptr) *first = sim::kHeadFrame.first;
    if (second != nullptr) *second = sim::kHeadFrame.second;
}

extern "C" void sim_head_path_transform(uint64_t nanoseconds, float out[7]) {
    if (out != nullptr) sim::ToFloats(sim::HeadPathTransform(nanoseconds), out);
}

extern "C" void sim_set_head_transform(const float transform[7]) {
    const sim::DeviceLock lock = sim::LockDevice();
    if (transform == nullptr) {
        sim::SetFramePath(lock, sim::kHeadFrame, sim::HeadPathTransform);
    } else {
        sim::SetFrameTransform(lock, sim::kHeadFrame, sim::FromFloats(transform));
    }
}
