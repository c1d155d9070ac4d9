/*
 * Fills the calling thread's frame record from the render parameter table, raising the near clip
 * to the stored minimum on the way.
 */
#include "display/frame_parameters.h"

#include "display/display_exports.h"
#include "display/render_parameter_store.h"

namespace veyra::display {

namespace {

// Starting values; they stand only where a name is missing from the table.
thread_local FrameParameters t_FrameParameters{2,    0.5f, 1000.0f, 1.0f,   1000.0f,
                                               1.0f, 0,    0,       {0, 0}, 0};

}  // namespace

const FrameParameters* BuildFrameParameters() {
    FrameParameters& record = t_FrameParameters;

    // Both start at the default, so either name may be missing from the table.
    float nearClip = DefaultNearClip();
    float minNearClip = DefaultNearClip();
    Veyra_RenderingTryGetParameter("NearClipDistance", &nearClip);
    Veyra_RenderingTryGetParameter("MinNearClipDistance", &minNearClip);

    // A NaN on either side keeps "NearClipDistance".
    const float clamped = minNearClip > nearClip ? minNearClip : nearClip;
    // With near 0.1 and minimum 0.4 the table now holds 0.4, and lowering the minimum later does
    // not bring 0.1 back.
    Veyra_RenderingSetParameter("NearClipDistance", clamped);

    Veyra_RenderingTryGetParameter("FarClipDistance", &record.farClip);
    Veyra_RenderingTryGetParameter("FocusDistance", &record.focusDistance);
    Veyra_RenderingTryGetParameter("StabilizationDistance", &record.stabilizationDistance);
    Veyra_RenderingTryGetParameter("SurfaceScale", &record.surfaceScale);

    record.nearClip = clamped;

    // A fresh local each call, so a missing name is tested as 0 instead of keeping the last
    // frame's answer.
    float protectedSurface = 0.0f;
    Veyra_RenderingTryGetParameter("UseProtectedSurface", &protectedSurface);
    record.protectedSurface = IsFlagSet(protectedSurface) ? 1 : 0;
    return &record;
}

}  // namespace veyra::display
