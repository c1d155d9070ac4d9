// Scripting-layer exports of the perception stack and pose queries.
#include "core/export.h"
#include "perception/pose.h"
#include "platform/platform_types.h"

VEYRA_EXPORT void* Veyra_RetainPerceptionStack() { return nullptr; }
VEYRA_EXPORT void Veyra_ReleasePerceptionStack(void*) {}
VEYRA_EXPORT uint32_t Veyra_PlatformGetAPILevel() { return 7; }
VEYRA_EXPORT uint8_t Veyra_TryGetPose(const FrameUid*, Pose*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_TryGetTaggedPose(const FrameUid*, const char*, Pose*) { return 0; }
