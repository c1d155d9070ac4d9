// Pose lookups in the current snapshot and the conversion from the vendor's
// right-handed convention into the host's left-handed one.
//
// Threads: any; lookups take the stack's snapshot lock.
#pragma once

#include <memory>
#include <mutex>

#include "core/pose.h"
#include "platform/platform_types.h"

namespace veyra::perception {

class PerceptionStack;

// Negates position z, rotation z and rotation w (0.0 becomes -0.0).
Pose ToHostPose(const PlatformTransform& transform);

// The pose of frame `id` in the stack's current snapshot. `tag` names the
// caller in log lines ("none" when null or empty). False, with `pose`
// untouched, when there is no stack, snapshot or id, or the vendor fails.
bool TryGetPose(const std::shared_ptr<PerceptionStack>& stack, const char* tag, const FrameUid* id,
                Pose* pose);

// Pose look-ups of many frames in a row in the stack's current snapshot
// under one hold of its snapshot lock, for a caller with a batch of them
// (image tracking). The lock is taken at the first look-up, against the
// stack the referenced pointer holds then, and kept until destruction.
// Nothing is logged while it is held: a failed look-up hands back the result
// that LogPoseLookupFailure turns into TryGetPose's line afterwards.
class SnapshotPoseLookup {
public:
    explicit SnapshotPoseLookup(const std::shared_ptr<PerceptionStack>& stack) : m_Stack(stack) {}
    SnapshotPoseLookup(const SnapshotPoseLookup&) = delete;
    SnapshotPoseLookup& operator=(const SnapshotPoseLookup&) = delete;

    // True with `pose` written, as TryGetPose. False with `pose` untouched and
    // `failure` = the vendor's result to log, or kPlatformOk when there was
    // nothing to ask (no stack, table or snapshot), which TryGetPose does not
    // log either.
    bool TryGet(const FrameUid& id, Pose* pose, PlatformResult* failure);

private:
    const std::shared_ptr<PerceptionStack>& m_Stack;
    std::unique_lock<std::mutex> m_Lock;
};

// The line TryGetPose logs for a look-up the vendor refused with `result`.
void LogPoseLookupFailure(PlatformResult result, const char* tag, const FrameUid* id);

}  // namespace veyra::perception
