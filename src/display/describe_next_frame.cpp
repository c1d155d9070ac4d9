// The display provider's frame description for the host: clip planes into
// the render parameters, a vendor frame, eye poses, the culling pass and the
// host's render passes.
#include <cmath>

#include "core/host.h"
#include "display/clip_geometry.h"
#include "display/display_exports.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"
#include "perception/head_tracking_data_source.h"
#include "perception/pose_math.h"

namespace {

// Culling pass 0: view 0 carried through the centre eye and expressed
// relative to it again (left as the host gave it without eye poses), view
// 0's projection with this frame's depth terms, and the eyes' separation
// along x.
void FillCullingPass(DisplayState& state, const EyePoses* poses, ClipPlanes planes,
                     CullingPass& culling) {
    if (poses != nullptr) {
        const Pose& center = poses->center;
        const Quatf c = RotationOf(center);
        const Vec3f cp = PositionOf(center);
        const ClipView& view = state.m_Views[kCombinedView];
        const Vec3f r = Rotate(c, PositionOf(view.pose));
        const Vec3f wp{cp.x + r.x, cp.y + r.y, cp.z + r.z};
        const Quatf wq = Multiply(RotationOf(view.pose), c);
        const Quatf ci = Conjugate(c);
        culling.pose =
            MakePose(Rotate(ci, Vec3f{wp.x - cp.x, wp.y - cp.y, wp.z - cp.z}), Multiply(ci, wq));
    }
    SetDepthTerms(state.m_Views[kCombinedView].projection, planes);
    culling.projection = state.m_Views[kCombinedView].projection;
    culling.separation = std::fabs(state.m_Views[kEye1View].pose.position[0] -
                                   state.m_Views[kEye0View].pose.position[0]);
}

}  // namespace

int32_t DisplayProvider::DescribeNextFrame(const FrameHints& hints, NextFrameDesc& next) {
    if (!m_State) return 1;
    DisplayState& state = *m_State;

    // What the host changed: the rendering mode, the surface scale.
    if (hints.changes & kSinglePassChanged) state.m_SinglePass = hints.singlePass != 0;
    if (hints.changes & kRectangleChanged) {
        Veyra_RenderingSetParameter("SurfaceScale", hints.rectangle[2]);
    }
    // The clip planes in force, written back for the scripting layer.
    const ClipPlanes planes = ResolveClipPlanes(hints, state.m_MinNearClip, state.m_MaxFarClip);
    Veyra_RenderingSetParameter("FarClipDistance", planes.farClip);
    Veyra_RenderingSetParameter("NearClipDistance", planes.nearClip);
    // No frame, nothing to render this time; not an error.
    PlatformResult result = kPlatformOk;
    if (!graphics::TryAcquireFrame(m_Client, m_Frame, result)) {
        next.renderPassCount = 0;
        return 0;
    }
    // How the frame's eyes are finished, and the eye poses it was begun with:
    // stored in the head tracking source and read back from it once for the
    // culling pass and every render parameter.
    m_Frame.m_PassMode = state.m_SinglePass ? kPassModeSignalOnly : kPassModeBlit;
    const Pose pose1 = graphics::EyePose(m_Frame, 1);
    const Pose pose0 = graphics::EyePose(m_Frame, 0);
    SetEyePoses(state.m_HeadTracking, pose0, pose1);
    EyePoses stored;
    const EyePoses* poses = QueryEyePoses(state.m_HeadTracking, &stored) ? &stored : nullptr;
    FillCullingPass(state, poses, planes, next.cullingPasses[0]);
    // One pass drawing both eyes as slices, or one pass per eye.
    next.renderPassCount = state.m_SinglePass ? 1 : 2;
    for (uint32_t p = 0; p < next.renderPassCount; ++p) {
        RenderPass& pass = next.renderPasses[p];
        pass.cullingPassIndex = 0;
        pass.paramsCount = state.m_SinglePass ? graphics::CameraCount(m_Frame) : 1;
        graphics::PassTextureId(m_Frame, p, &pass.textureId);
        for (uint32_t j = 0; j < pass.paramsCount; ++j) {
            const uint32_t eye = p + j;
            if (eye > 1) {
                Log(kLogError, "[XR::Display] invalid render param index!\n");
                return 1;
            }
            RenderParams& params = pass.params[j];
            if (poses != nullptr) {
                params.pose = RelativePose(eye == 0 ? poses->eye0 : poses->eye1, poses->center);
            }
            params.textureArraySlice = state.m_SinglePass ? eye : 0;
            for (int i = 0; i < 4; ++i) params.rectangle[i] = hints.rectangle[i];
            params.projection = graphics::EyeProjection(m_Frame, eye);
        }
    }
    return 0;
}
