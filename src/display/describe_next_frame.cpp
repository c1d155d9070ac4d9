// The display provider's frame description for the host: clip planes into
// the render parameters, a vendor frame, eye poses, the culling pass and the
// host's render passes.
#include "core/host.h"
#include "display/display_exports.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"
#include "perception/eye_pose_store.h"
#include "perception/pose_math.h"

namespace veyra::display {

int32_t DisplayProvider::DescribeNextFrame(const FrameHints& hints, NextFrameDesc& next) {
    if (!m_State) return 1;
    DisplayState& state = *m_State;

    // What the host changed: the rendering mode, the surface scale.
    if (hints.changes & kSinglePassChanged) state.SetSinglePass(hints.singlePass != 0);
    if (hints.changes & kRectangleChanged) {
        Veyra_RenderingSetParameter("SurfaceScale", hints.rectangle[2]);
    }
    // The clip planes in force, written back for the scripting layer.
    const ClipPlanes planes = state.ClipPlanesFor(hints);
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
    const bool singlePass = state.SinglePass();
    m_Frame.SetPassMode(singlePass ? kPassModeSignalOnly : kPassModeBlit);
    const Pose pose1 = graphics::EyePose(m_Frame, 1);
    const Pose pose0 = graphics::EyePose(m_Frame, 0);
    state.StoreEyePoses(pose0, pose1);
    perception::EyePoses stored;
    const perception::EyePoses* poses = state.LoadEyePoses(&stored) ? &stored : nullptr;
    state.FillCullingPass(poses, planes, next.cullingPasses[0]);
    // One pass drawing both eyes as slices, or one pass per eye.
    next.renderPassCount = singlePass ? 1 : 2;
    for (uint32_t p = 0; p < next.renderPassCount; ++p) {
        RenderPass& pass = next.renderPasses[p];
        pass.cullingPassIndex = 0;
        pass.paramsCount = singlePass ? graphics::CameraCount(m_Frame) : 1;
        graphics::PassTextureId(m_Frame, p, &pass.textureId);
        // A frame whose colour buffer has no host texture cannot be drawn
        // into: like a refused frame, no render pass and no error. The frame
        // stays held, so that SubmitFrame still ends it.
        if (pass.textureId == 0) {
            next.renderPassCount = 0;
            return 0;
        }
        for (uint32_t j = 0; j < pass.paramsCount; ++j) {
            const uint32_t eye = p + j;
            if (eye > 1) {
                Log(kLogError, "[XR::Display] invalid render param index!\n");
                return 1;
            }
            RenderParams& params = pass.params[j];
            if (poses != nullptr) {
                params.pose =
                    perception::RelativePose(eye == 0 ? poses->eye0 : poses->eye1, poses->center);
            }
            params.textureArraySlice = singlePass ? eye : 0;
            for (int i = 0; i < 4; ++i) params.rectangle[i] = hints.rectangle[i];
            params.projection = graphics::EyeProjection(m_Frame, eye);
        }
    }
    return 0;
}

}  // namespace veyra::display
