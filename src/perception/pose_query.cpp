#include "perception/pose_query.h"

#include "core/host.h"
#include "perception/perception_stack.h"

namespace veyra::perception {

Pose ToHostPose(const PlatformTransform& transform) {
    return Pose{
        {transform.position[0], transform.position[1], -transform.position[2]},
        {transform.rotation[0], transform.rotation[1], -transform.rotation[2],
         -transform.rotation[3]},
    };
}

void LogPoseLookupFailure(PlatformResult result, const char* tag, const FrameUid* id) {
    switch (result) {
        case kSnapshotPoseNotFound:
            Log(kLogError, "[Snapshot (%s)] Pose not found for %p ", tag,
                static_cast<const void*>(id));
            break;
        case kPlatformUnspecifiedFailure:
            // %lu is the format's own; on LLP64 hosts it shows the low halves.
            Log(kLogError, "[Snapshot (%s) frame_uid (%lu, %lu)] Unknown error", tag,
                static_cast<unsigned long>(id->first), static_cast<unsigned long>(id->second));
            break;
        case kPlatformInvalidParam:
            Log(kLogError, "[Snapshot (%s)] Invalid parameter specified", tag);
            break;
        default:
            Log(kLogError, "[Snapshot (%s)] Unexpected result code: 0x%x", tag,
                static_cast<unsigned int>(result));
            break;
    }
}

bool TryGetPose(const std::shared_ptr<PerceptionStack>& stack, const char* tag, const FrameUid* id,
                Pose* pose) {
    // Log lines name an untagged caller "none".
    if (tag == nullptr || tag[0] == '\0') tag = "none";
    // A null pose is refused like a null id, before the vendor is asked.
    if (id == nullptr || pose == nullptr || !stack || !stack->m_SnapshotApi) return false;
    PlatformResult result;
    PlatformTransform transform{};
    {
        // The snapshot stays valid while the lock is held (TryAcquireSnapshot
        // releases it only under the same lock).
        std::lock_guard<std::mutex> guard(stack->m_SnapshotMutex);
        if (stack->m_Snapshot == nullptr) return false;
        result = stack->m_SnapshotApi->MLSnapshotGetTransform(stack->m_Snapshot, id, &transform);
    }
    if (result == kPlatformOk) {
        *pose = ToHostPose(transform);
        return true;
    }
    LogPoseLookupFailure(result, tag, id);
    return false;
}

bool SnapshotPoseLookup::TryGet(const FrameUid& id, Pose* pose, PlatformResult* failure) {
    *failure = kPlatformOk;
    if (!m_Lock.owns_lock()) {
        if (!m_Stack || !m_Stack->m_SnapshotApi) return false;
        m_Lock = std::unique_lock<std::mutex>(m_Stack->m_SnapshotMutex);
    }
    if (m_Stack->m_Snapshot == nullptr) return false;
    PlatformTransform transform{};
    const PlatformResult result =
        m_Stack->m_SnapshotApi->MLSnapshotGetTransform(m_Stack->m_Snapshot, &id, &transform);
    if (result != kPlatformOk) {
        *failure = result;
        return false;
    }
    *pose = ToHostPose(transform);
    return true;
}

}  // namespace veyra::perception
