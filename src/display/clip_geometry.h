// The clip planes in force for a frame and the depth terms they put into a
// projection matrix. Pure functions; any thread.
#pragma once

#include "core/host_display_records.h"

namespace veyra::display {

struct ClipPlanes {
    float nearClip;
    float farClip;
};

// The hints' planes, a plane within 1e-6 of zero replaced by its default
// (near 0x3EBDA130, far 10), then clamped to the device's limits. A NaN
// passes unchanged.
ClipPlanes ResolveClipPlanes(const FrameHints& hints, float minNearClip, float maxFarClip);

// Rewrites m[10], m[11], m[14] and m[15] (column-major) for `planes`.
void SetDepthTerms(HostProjection& projection, ClipPlanes planes);

}  // namespace veyra::display
