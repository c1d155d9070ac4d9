/*
 * Settles a frame's near and far planes and writes their depth terms into a projection, leaving
 * its other twelve entries alone.
 */
#include "display/clip_geometry.h"

#include <bit>
#include <cmath>

#include "display/render_parameter_store.h"

namespace veyra::display {

namespace {

// 1e-6 as the f32 0x358637BD.
const float kClipEpsilon = std::bit_cast<float>(0x358637BDu);

}  // namespace

ClipPlanes ResolveClipPlanes(const FrameHints& hints, float minNearClip, float maxFarClip) {
    ClipPlanes planes{hints.nearClip, hints.farClip};
    // Defaults come before limits, so a far hint of 0 becomes 10, then 5 on a device limited to 5.
    if (std::fabs(planes.farClip) <= kClipEpsilon) planes.farClip = 10.0f;
    if (std::fabs(planes.nearClip) <= kClipEpsilon) planes.nearClip = DefaultNearClip();
    if (minNearClip > planes.nearClip) planes.nearClip = minNearClip;
    if (planes.farClip > maxFarClip) planes.farClip = maxFarClip;
    return planes;
}

void SetDepthTerms(HostProjection& projection, ClipPlanes planes) {
    const float n = planes.nearClip;
    const float f = planes.farClip;
    float* m = projection.matrix;
    // The planes must differ, or this divides by zero; near 1 and far 3 give m[10] = -2 and m[14]
    // = -3.
    m[10] = (f + n) / (n - f);
    m[11] = -1.0f;
    m[14] = 2.0f * f * n / (n - f);
    m[15] = 0.0f;
}

}  // namespace veyra::display
