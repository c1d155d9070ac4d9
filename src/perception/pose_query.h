// Pose lookups in the current snapshot and the conversion from the vendor's
// right-handed convention into the host's left-handed one.
//
// Threads: any; lookups take the stack's snapshot lock.
#pragma once

#include <memory>

#include "core/pose.h"
#include "platform/platform_types.h"

class PerceptionStack;

// Negates position z, rotation z and rotation w (0.0 becomes -0.0).
Pose ToHostPose(const PlatformTransform& transform);

// The pose of frame `id` in the stack's current snapshot. `tag` names the
// caller in log lines ("none" when null or empty). False, with `pose`
// untouched, when there is no stack, snapshot or id, or the vendor fails.
bool TryGetPose(const std::shared_ptr<PerceptionStack>& stack, const char* tag, const FrameUid* id,
                Pose* pose);
