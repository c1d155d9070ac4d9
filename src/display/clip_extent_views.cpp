/*
 * Fills the display state's three views from the vendor's clip extents, converting each pose to
 * the host's convention; without a state it returns 0 with nothing written.
 */
#include "display/clip_geometry.h"
#include "display/display_provider.h"
#include "display/graphics_records.h"
#include "perception/pose_query.h"

int32_t LoadClipExtentViews(DisplayProvider& provider, const ClipExtents& extents) {
    if (!provider.m_State) return 0;
    DisplayState& state = *provider.m_State;
    const ClipPlanes planes{state.m_MinNearClip, state.m_MaxFarClip};
    for (uint32_t k = 0; k < 3; ++k) {
        const ClipExtentsEntry& entry = extents.entries[k];
        ClipView& view = state.m_Views[k];
        view.projection.kind = 1;
        for (int i = 0; i < 16; ++i) view.projection.matrix[i] = entry.projection[i];
        // Must follow the copy, which would overwrite the depth terms.
        SetDepthTerms(view.projection, planes);
        view.pose = ToHostPose(entry.transform);
    }
    return 0;
}
