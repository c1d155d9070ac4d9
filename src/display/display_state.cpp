/*
 * Keeps the clip views and passes eye poses through the head tracking source. The vendor's extents
 * become the three views; each frame then stores its eye poses, reads them back and builds the
 * culling pass from them and the views.
 */
#include "display/display_state.h"

#include <cmath>

#include "display/graphics_records.h"
#include "perception/head_tracking_data_source.h"
#include "perception/pose_math.h"
#include "perception/pose_query.h"

namespace veyra::display {

DisplayState::DisplayState() = default;
DisplayState::~DisplayState() = default;

void DisplayState::UseHeadTracking(std::shared_ptr<perception::HeadTrackingDataSource> source) {
    m_HeadTracking = std::move(source);
}

void DisplayState::StoreEyePoses(const Pose& eye0, const Pose& eye1) {
    perception::SetEyePoses(m_HeadTracking, eye0, eye1);
}

bool DisplayState::LoadEyePoses(perception::EyePoses* poses) const {
    return perception::QueryEyePoses(m_HeadTracking, poses);
}

void DisplayState::LoadClipExtentViews(const ClipExtents& extents) {
    // The clip limits must be set first: while both are 0 the depth terms would come from 0 / 0.
    const ClipPlanes planes{m_MinNearClip, m_MaxFarClip};
    for (uint32_t k = 0; k < 3; ++k) {
        const ClipExtentsEntry& entry = extents.entries[k];
        ClipView& view = m_Views[k];
        view.projection.kind = 1;
        for (int i = 0; i < 16; ++i) view.projection.matrix[i] = entry.projection[i];
        SetDepthTerms(view.projection, planes);
        view.pose = perception::ToHostPose(entry.transform);
    }
}

void DisplayState::FillCullingPass(const perception::EyePoses* poses, ClipPlanes planes,
                                   CullingPass& culling) {
    ClipView& combined = m_Views[kCombinedView];
    if (poses != nullptr) {
        using namespace perception;  // the pose arithmetic
        const Pose& center = poses->center;
        const Quatf c = RotationOf(center);
        const Vec3f cp = PositionOf(center);
        // The position goes out through the centre eye and back: with an unrotated centre at x = 1
        // and the view at x = 0.1, wp.x is 1.1 and the result 0.1 again.
        const Vec3f r = Rotate(c, PositionOf(combined.pose));
        const Vec3f wp{cp.x + r.x, cp.y + r.y, cp.z + r.z};
        const Quatf wq = Multiply(RotationOf(combined.pose), c);
        const Quatf ci = Conjugate(c);
        culling.pose =
            MakePose(Rotate(ci, Vec3f{wp.x - cp.x, wp.y - cp.y, wp.z - cp.z}), Multiply(ci, wq));
    }
    // Rewrites the stored view itself, so it keeps this frame's planes afterwards; the two eye
    // views are not touched.
    SetDepthTerms(combined.projection, planes);
    culling.projection = combined.projection;
    culling.separation =
        std::fabs(m_Views[kEye1View].pose.position[0] - m_Views[kEye0View].pose.position[0]);
}

std::shared_ptr<DisplayState> AcquireDisplayState() {
    // The cache holds no ownership, so a caller must keep the result for the state to live on.
    return g_DisplayStateCache.FindOrCreate([] { return std::make_shared<DisplayState>(); });
}

}  // namespace veyra::display
