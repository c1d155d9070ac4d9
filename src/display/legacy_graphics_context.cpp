/*
 * Drives one vendor client and one reusable frame through open, acquire, end-eye and release, and
 * copies the vendor's results into fixed two-camera records. TryOpen has to come first, since
 * without a client handle the other calls return false; EndEye and ReleaseFrame also need a frame
 * that is still valid. Clip distances pass through the shared parameter table: an acquire may
 * store the caller's values there, and GetRenderInformation stores the limits of the render
 * targets.
 */
#include "display/legacy_graphics_context.h"

#include <cstring>

#include "core/host.h"
#include "display/display_exports.h"
#include "display/graphics_frame_cycle.h"
#include "display/render_parameter_store.h"
#include "perception/head_tracking_data_source.h"
#include "perception/pose_query.h"

namespace veyra::display {

namespace {

LegacyCameraEntry ToLegacyEntry(const float (&projection)[16], const PlatformTransform& transform,
                                uint32_t id) {
    // The array reference guarantees 16 source floats, so the 64-byte copy cannot read past the
    // projection.
    LegacyCameraEntry entry{};
    std::memcpy(entry.projection, projection, sizeof entry.projection);
    const Pose pose = perception::ToHostPose(transform);
    std::memcpy(entry.position, pose.position, sizeof entry.position);
    std::memcpy(entry.rotation, pose.rotation, sizeof entry.rotation);
    entry.cameraId = id;
    return entry;
}

// Keeps loops and counts within the two-element camera arrays: 1 stays 1, 3 becomes 2.
uint32_t AtMostTwo(uint32_t count) { return count < 2 ? count : 2; }

}  // namespace

LegacyGraphicsContext::LegacyGraphicsContext() : m_Api(platform::AcquireGraphicsApi()) {
    m_Frame.SetPassMode(kPassModeSignalOnly);
}

LegacyGraphicsContext::~LegacyGraphicsContext() {
    // The destructor body runs before members are destroyed, so the client is released while m_Api
    // still holds the graphics API.
    if (m_Client.HasHandle()) graphics::ReleaseGraphicsClient(m_Client);
}

bool LegacyGraphicsContext::TryOpen() {
    // Fixed formats: depthPrecision is not consulted here.
    const GraphicsClientOptions options{0, 2, 5};
    if (!graphics::CreateGraphicsClient(graphics::CurrentRenderer(), &options, m_Client)) {
        return false;
    }
    // Failing here leaves the client in place and IsOpen can still be true; the destructor then
    // releases it.
    if (!m_Client.TryGetRenderTargets(&m_RenderTargets)) return false;
    // A refused hint does not keep the context closed.
    const auto hint = static_cast<uint32_t>(g_FrameTimingHint.load(std::memory_order_relaxed));
    // The setting is signed and the cast keeps its bits, so -1 would be passed as 4294967295.
    m_Client.TrySetFrameTimingHint(hint);
    return true;
}

bool LegacyGraphicsContext::TryAcquireFrame(const float* values, LegacyFrameInfo* info) {
    if (!IsOpen()) return false;
    float useLegacy = 0.0f;
    // The order in `values` is far, focus, near, scale: {10, 2, 0.5, 1} stores far 10, focus 2,
    // near 0.5 and camera scale 1. The flag starts at 1, so the values are taken unless it was
    // cleared. They stay stored even if the acquire below fails.
    if (values != nullptr &&
        Veyra_RenderingTryGetParameter("UseLegacyFrameParameters", &useLegacy) &&
        IsFlagSet(useLegacy)) {
        Veyra_RenderingSetParameter("FarClipDistance", values[0]);
        Veyra_RenderingSetParameter("NearClipDistance", values[2]);
        Veyra_RenderingSetParameter("FocusDistance", values[1]);
        Veyra_RenderingSetParameter("CameraScale", values[3]);
    }
    PlatformResult result = kPlatformOk;
    if (!graphics::TryAcquireFrame(m_Client, m_Frame, result)) {
        Log(kLogWarning, "[MagicLeap] begin_frame() retured: %s\n", platform::ResultName(result));
    }
    // After a failed acquire only this field is written; the rest of the record keeps the caller's
    // old contents. A closed context returns earlier and writes nothing.
    info->acquired = result == kPlatformOk ? 1 : 0;
    if (result != kPlatformOk) return false;

    const FrameInfo& frame = m_Frame.Info();
    // Entries past this count are not written: with one camera, cameras[1] keeps what it held, so
    // readers must go by cameraCount.
    info->cameraCount = AtMostTwo(frame.cameraCount);  // the record has room for two
    info->colorTexture = frame.colorTexture;
    info->secondTexture = frame.secondTexture;
    // In stored order here, not looked up by id.
    for (uint32_t i = 0; i < AtMostTwo(frame.cameraCount); ++i) {
        const FrameCamera& camera = frame.cameras[i];
        info->cameras[i] = ToLegacyEntry(camera.projection, camera.transform, camera.id);
    }
    // Only a live source is fed; none is created for one frame's poses.
    if (std::shared_ptr<perception::HeadTrackingDataSource> source =
            perception::FindHeadTrackingDataSource()) {
        perception::SetEyePoses(source, graphics::EyePose(m_Frame, 0),
                                graphics::EyePose(m_Frame, 1));
    }
    return true;
}

bool LegacyGraphicsContext::EndEye(uint32_t eye) {
    if (!m_Client.HasHandle() || !m_Frame.Valid()) return false;
    return graphics::EndEye(m_Client, m_Frame, eye);
}

bool LegacyGraphicsContext::ReleaseFrame(LegacyFrameInfo* info) {
    if (!m_Client.HasHandle() || !m_Frame.Valid()) return false;
    graphics::EndFrame(m_Client, m_Frame);
    // Clears the texture handles and the acquired flag, so the caller's record no longer names a
    // frame that has ended. When there is no valid frame, the record is left as it was.
    std::memset(info, 0, sizeof *info);
    return true;
}

bool LegacyGraphicsContext::GetCullingExtents(LegacyCullingExtents* out) {
    if (!IsOpen()) return false;
    if (!m_Client.TryGetLegacyClipExtents(&m_ClipExtents)) return false;
    // The record has room for two cameras; a larger count is not passed on.
    out->count = AtMostTwo(m_ClipExtents.count);
    const ClipExtentsEntry& combined = m_ClipExtents.combined;
    // The combined entry is filled whatever the count is, even 0.
    out->combined = ToLegacyEntry(combined.projection, combined.transform, combined.cameraId);
    for (uint32_t i = 0; i < out->count; ++i) {
        const ClipExtentsEntry& camera = m_ClipExtents.cameras[i];
        out->cameras[i] = ToLegacyEntry(camera.projection, camera.transform, camera.cameraId);
    }
    return true;
}

bool LegacyGraphicsContext::GetPerformanceMetrics(PerformanceInfo* out) {
    if (!IsOpen()) return false;
    if (m_Client.TryGetPerformanceInfo(out)) return true;
    // A refused query leaves zeros instead of stale numbers, whereas a closed context returns
    // above without touching the record.
    std::memset(out, 0, sizeof *out);
    return false;
}

bool LegacyGraphicsContext::GetRenderInformation(LegacyRenderInfo* out) {
    if (!IsOpen()) return false;
    RenderTargetsInfo targets{};
    // Asks the client afresh instead of using the m_RenderTargets kept from opening. On failure
    // neither the parameter table nor the record changes.
    if (!m_Client.TryGetRenderTargets(&targets)) return false;
    Veyra_RenderingSetParameter("MinNearClipDistance", targets.minNearClip);
    Veyra_RenderingSetParameter("MaxFarClipDistance", targets.maxFarClip);
    out->minNearClip = targets.minNearClip;
    out->maxFarClip = targets.maxFarClip;
    out->targetCount = targets.count;
    // The size comes from buffer 0 alone, whatever targetCount says.
    out->width = targets.buffers[0].color.width;
    out->height = targets.buffers[0].color.height;
    out->layout = 1;
    return true;
}

}  // namespace veyra::display
