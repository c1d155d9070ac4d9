// The simulated world's coordinate frames, as snapshots capture them. A
// frame either stands still or follows a path of the simulated clock; other
// subsystems of the simulator add their own frames here (controller streams,
// eyes, hand key points, image targets).
//
// Threads: any; every call holds the device mutex (DeviceLock).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "device.h"
#include "vendor_records.h"

namespace sim {

// The frame's transform at a time on the simulated clock (nanoseconds),
// computed under the device lock (a path may read device state, such as the
// head path it sits relative to).
using FramePath = std::function<PlatformTransform(const DeviceLock& lock, uint64_t nanoseconds)>;

struct CapturedFrame {
    FrameUid id;
    PlatformTransform transform;
};

void SetFramePath(const DeviceLock& lock, FrameUid id, FramePath path);
void SetFrameTransform(const DeviceLock& lock, FrameUid id, PlatformTransform transform);
void RemoveFrame(const DeviceLock& lock, FrameUid id);

// Every frame's transform at `nanoseconds`, in the order the frames were added.
std::vector<CapturedFrame> CaptureFrames(const DeviceLock& lock, uint64_t nanoseconds);
// The same into `out`, reusing its storage.
void CaptureFramesInto(const DeviceLock& lock, uint64_t nanoseconds,
                       std::vector<CapturedFrame>* out);
// One frame's transform at `nanoseconds`, without allocating; false when the
// table lacks the frame.
bool TryFrameTransform(const DeviceLock& lock, FrameUid id, uint64_t nanoseconds,
                       PlatformTransform* out);

inline constexpr FrameUid kHeadFrame{0x0000000048454144ull, 1};  // "HEAD"

// The head path: the keyframes set through sim_set_head_path, or the
// scripted default walk.
PlatformTransform HeadPathTransform(const DeviceLock& lock, uint64_t nanoseconds);

}  // namespace sim
