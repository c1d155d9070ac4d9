// Scripting-layer exports of the perception stack and pose queries.
//
// Threads: the scripting layer's; the pose lookups take the stack's snapshot
// lock against the input update's snapshot replacement.
#include "perception/perception_exports.h"

#include <memory>

#include "core/boundary.h"
#include "core/pose.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"
#include "platform/platform_types.h"

using namespace veyra;

namespace {

// What Veyra_RetainPerceptionStack hands out: one reference, possibly empty.
struct PerceptionStackHolder {
    std::shared_ptr<perception::PerceptionStack> stack;
};

uint8_t TryGetPoseWithTag(const FrameUid* id, const char* tag, Pose* pose) {
    return Guarded<uint8_t>(0, [&] {
        // Held only for the call: without another user this starts
        // perception and shuts it down again before returning.
        std::shared_ptr<perception::PerceptionStack> stack = perception::AcquirePerceptionStack();
        if (!stack) return uint8_t{0};
        return uint8_t{perception::TryGetPose(stack, tag, id, pose)};
    });
}

}  // namespace

VEYRA_EXPORT void* Veyra_RetainPerceptionStack() {
    return Guarded<void*>(nullptr, [] {
        return static_cast<void*>(new PerceptionStackHolder{perception::AcquirePerceptionStack()});
    });
}

VEYRA_EXPORT void Veyra_ReleasePerceptionStack(void* holder) {
    delete static_cast<PerceptionStackHolder*>(holder);
}

VEYRA_EXPORT uint32_t Veyra_PlatformGetAPILevel() { return 7; }

VEYRA_EXPORT uint8_t Veyra_TryGetPose(const FrameUid* id, Pose* pose) {
    return TryGetPoseWithTag(id, nullptr, pose);
}

VEYRA_EXPORT uint8_t Veyra_TryGetTaggedPose(const FrameUid* id, const char* tag, Pose* pose) {
    return TryGetPoseWithTag(id, tag, pose);
}
