// The graphics-thread start of the display: the vendor client, the device's
// clip limits, the host textures, the clip-extent views and the timing hint.
// A step that fails logs why; those after the vendor's render-target and
// clip-extent queries give the client back, the others leave it created.
#include "core/host.h"
#include "display/display_exports.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"
#include "display/render_parameter_store.h"

namespace veyra::display {

int32_t DisplayProvider::StartGraphicsClient(GraphicsThreadStartRecord* record) {
    if (!m_GraphicsApi) return 1;
    // Single-pass rendering is available.
    if (record != nullptr) {
        record->byte1 = 1;
        record->byte2 = 0;
        record->singlePassUnavailable = 0;
    }
    RenderTargetsInfo targets{};
    const bool started = TryCreateClient() && TryLoadRenderTargets(targets) &&
                         TrySetupRenderTextures(targets) && TryLoadClipExtentViews() &&
                         TrySetInitialTimingHint();
    return started ? 0 : 1;
}

// The vendor client, with the depth format of depthPrecision, linked to the
// host's display interface for its textures.
bool DisplayProvider::TryCreateClient() {
    const GraphicsClientOptions options = graphics::ClientOptionsFromDepthPrecision();
    if (!graphics::CreateGraphicsClient(graphics::CurrentRenderer(), &options, m_Client)) {
        Log(kLogError, "[XR::Display] Failed to create graphics client\n");
        return false;
    }
    m_Client.LinkHost(m_SubsystemHandle, m_HostDisplay);
    return true;
}

// The vendor's render targets, and with them the device's clip limits for
// the scripting layer and the frames.
bool DisplayProvider::TryLoadRenderTargets(RenderTargetsInfo& info) {
    if (!m_Client.TryGetRenderTargets(&info)) {
        Log(kLogError, "[XR::Display] Failed to retrieve render targets\n");
        graphics::ReleaseGraphicsClient(m_Client);
        return false;
    }
    Veyra_RenderingSetParameter("MinNearClipDistance", info.minNearClip);
    Veyra_RenderingSetParameter("MaxFarClipDistance", info.maxFarClip);
    if (m_State) m_State->SetClipLimits(info.minNearClip, info.maxFarClip);
    return true;
}

// One host texture per vendor buffer and one per eye.
bool DisplayProvider::TrySetupRenderTextures(const RenderTargetsInfo& targets) {
    if (!graphics::SetupRenderTextures(m_Client, &targets)) {
        Log(kLogError, "[XR::Display] failed to setup render targets\n");
        return false;
    }
    return true;
}

bool DisplayProvider::TryLoadClipExtentViews() {
    ClipExtents extents{};
    extents.version = 1;
    if (!m_Client.TryGetClipExtents(&extents)) {
        Log(kLogError, "[XR::Display] Failed to retrieve clip extents\n");
        graphics::ReleaseGraphicsClient(m_Client);
        return false;
    }
    if (m_State) m_State->LoadClipExtentViews(extents);
    return true;
}

bool DisplayProvider::TrySetInitialTimingHint() {
    const auto hint = static_cast<uint32_t>(g_FrameTimingHint.load(std::memory_order_relaxed));
    if (!m_Client.TrySetFrameTimingHint(hint)) {
        Log(kLogError, "[XR::Display] Failed to set initial timing hint\n");
        return false;
    }
    return true;
}

}  // namespace veyra::display
