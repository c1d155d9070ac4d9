// The frame table and the scripted head path.
#include "frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "simdevice/perception_control.h"

namespace sim {

namespace {

// The path is evaluated anew on each capture; no transform is stored in the table.
struct FrameEntry {
    FrameUid id;
    FramePath path;
};

// After reset only the head's frame, on its path.
struct FrameTable {
    std::vector<FrameEntry> frames{{kHeadFrame, HeadPathTransform}};
};

DeviceState<FrameTable> g_Frames;

// Keyframes replacing the scripted head path; empty after reset.
struct HeadPath {
    std::vector<SimHeadKeyframe> keyframes;
};

DeviceState<HeadPath> g_HeadPath;

// Both halves must match: the head and the first eye frame share the second half, 1.
bool SameFrame(FrameUid a, FrameUid b) { return a.first == b.first && a.second == b.second; }

// Copies the record's bytes straight from the array, so PlatformTransform has to be exactly seven
// packed floats: the rotation as x, y, z, w, then the position.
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
    // Replacing in place keeps the frame's position in the capture order and keeps ids unique,
    // which lets TryFrameTransform stop at the first match.
    for (FrameEntry& entry : frames) {
        if (SameFrame(entry.id, id)) {
            entry.path = std::move(path);
            return;
        }
    }
    frames.push_back({id, std::move(path)});
}

void SetFrameTransform(const DeviceLock& lock, FrameUid id, PlatformTransform transform) {
    // A still frame is a path that ignores the time, so the table needs just one kind of entry.
    SetFramePath(lock, id, [transform](const DeviceLock&, uint64_t) { return transform; });
}

void RemoveFrame(const DeviceLock& lock, FrameUid id) {
    std::vector<FrameEntry>& frames = g_Frames.Get(lock).frames;
    // An id that is not in the table is ignored, and the other frames keep their order.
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
    // Paths run while the table is being walked, so a path must not add or remove frames. It must
    // not lock the device either, because the caller already holds the non-recursive mutex.
    for (const FrameEntry& entry : g_Frames.Get(lock).frames) {
        out->push_back({entry.id, entry.path(lock, nanoseconds)});
    }
}

bool TryFrameTransform(const DeviceLock& lock, FrameUid id, uint64_t nanoseconds,
                       PlatformTransform* out) {
    // Evaluates just the path that matches. When none does, the output is left untouched.
    for (const FrameEntry& entry : g_Frames.Get(lock).frames) {
        if (SameFrame(entry.id, id)) {
            *out = entry.path(lock, nanoseconds);
            return true;
        }
    }
    return false;
}

namespace {

// Depends on the time alone, so the same time gives the same pose. At 0 s the head is unrotated at
// (0, 1.6, 0); at 2 s it has reached z = -1.
PlatformTransform ScriptedHeadPath(uint64_t nanoseconds) {
    const double t = static_cast<double>(nanoseconds) * 1e-9;
    const double yaw = 0.5 * std::sin(0.4 * t);  // turns to and fro, about 30 degrees
    PlatformTransform transform{};
    // A quaternion holds the sine and cosine of half the angle. The turn is about y, so x and z
    // stay at the zero set above.
    transform.rotation[1] = static_cast<float>(std::sin(yaw / 2));
    transform.rotation[3] = static_cast<float>(std::cos(yaw / 2));
    transform.position[0] = static_cast<float>(0.25 * std::sin(0.8 * t));        // sway
    transform.position[1] = static_cast<float>(1.6 + 0.01 * std::sin(4.0 * t));  // step bob
    transform.position[2] = static_cast<float>(-0.5 * t);  // walks forward at 0.5 m/s
    return transform;
}

// Between two keyframes: positions linearly, rotations along the shorter
// great arc (normalised linear blend of the quaternions, which is close
// enough for keyframes a fraction of a turn apart).
PlatformTransform Blend(const SimHeadKeyframe& a, const SimHeadKeyframe& b, double weight) {
    PlatformTransform from = FromFloats(a.transform), to = FromFloats(b.transform), out{};
    double dot = 0;
    for (int i = 0; i < 4; ++i) dot += double(from.rotation[i]) * to.rotation[i];
    // A quaternion and its negative are the same rotation. Flipping the second one when the dot
    // product is negative takes the shorter way and keeps opposite signs from cancelling:
    // (0,0,0,1) and (0,0,0,-1) at weight 0.5 would otherwise sum to zero.
    const double sign = dot < 0 ? -1.0 : 1.0;
    double norm = 0;
    double rotation[4];
    for (int i = 0; i < 4; ++i) {
        rotation[i] = (1 - weight) * from.rotation[i] + weight * sign * to.rotation[i];
        norm += rotation[i] * rotation[i];
    }
    // Blending shortens the quaternion, so it is scaled back to unit length. Halfway from no turn
    // to 90 degrees about y gives (0, 0.354, 0, 0.854) with length 0.924, and dividing yields (0,
    // 0.383, 0, 0.924), which is 45 degrees. A zero length is replaced by 1 to avoid dividing by
    // zero.
    norm = norm > 0 ? std::sqrt(norm) : 1.0;
    for (int i = 0; i < 4; ++i) out.rotation[i] = static_cast<float>(rotation[i] / norm);
    for (int i = 0; i < 3; ++i) {
        out.position[i] =
            static_cast<float>((1 - weight) * from.position[i] + weight * to.position[i]);
    }
    return out;
}

PlatformTransform KeyframePath(const std::vector<SimHeadKeyframe>& keyframes,
                               uint64_t nanoseconds) {
    // Needs a sorted, non-empty list. Finds the first key strictly later than the time; before the
    // first key and from the last one on, the end pose is held. With keys at 0, 1000 and 3000,
    // time 1500 falls between 1000 and 3000 with weight 500 / 2000 = 0.25.
    const auto after = std::upper_bound(
        keyframes.begin(), keyframes.end(), nanoseconds,
        [](uint64_t time, const SimHeadKeyframe& key) { return time < key.nanoseconds; });
    if (after == keyframes.begin()) return FromFloats(keyframes.front().transform);
    if (after == keyframes.end()) return FromFloats(keyframes.back().transform);
    const SimHeadKeyframe& before = *(after - 1);
    // Cannot be zero: the key before is at or before the time and the key after is strictly later,
    // even when several keys share a time.
    const double span = double(after->nanoseconds - before.nanoseconds);
    return Blend(before, *after, double(nanoseconds - before.nanoseconds) / span);
}

}  // namespace

PlatformTransform HeadPathTransform(const DeviceLock& lock, uint64_t nanoseconds) {
    // The empty check also upholds KeyframePath's need for at least one key.
    const std::vector<SimHeadKeyframe>& keyframes = g_HeadPath.Get(lock).keyframes;
    return keyframes.empty() ? ScriptedHeadPath(nanoseconds) : KeyframePath(keyframes, nanoseconds);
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
    // Either pointer may be null when the caller wants only the other half.
    if (first != nullptr) *first = sim::kHeadFrame.first;
    if (second != nullptr) *second = sim::kHeadFrame.second;
}

extern "C" void sim_head_path_transform(uint64_t nanoseconds, float out[7]) {
    if (out == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    sim::ToFloats(sim::HeadPathTransform(lock, nanoseconds), out);
}

extern "C" void sim_set_head_path(const SimHeadKeyframe* keyframes, uint32_t count) {
    std::vector<SimHeadKeyframe> path;
    // Null gives an empty list whatever the count, which brings back the scripted walk.
    if (keyframes != nullptr) path.assign(keyframes, keyframes + count);
    // Keyframes given out of order are put in order; of two at the same
    // time the later one given wins.
    std::stable_sort(path.begin(), path.end(),
                     [](const SimHeadKeyframe& a, const SimHeadKeyframe& b) {
                         return a.nanoseconds < b.nanoseconds;
                     });
    // The list is copied and sorted before locking, so the lock covers only the hand-over.
    const sim::DeviceLock lock = sim::LockDevice();
    sim::g_HeadPath.Get(lock).keyframes = std::move(path);
}

extern "C" void sim_set_head_transform(const float transform[7]) {
    const sim::DeviceLock lock = sim::LockDevice();
    if (transform == nullptr) {
        // Puts the head back on its path, adding the frame again if it had been removed. Holding
        // the head still changes only this table entry; HeadPathTransform goes on following the
        // path.
        sim::SetFramePath(lock, sim::kHeadFrame, sim::HeadPathTransform);
    } else {
        sim::SetFrameTransform(lock, sim::kHeadFrame, sim::FromFloats(transform));
    }
}
