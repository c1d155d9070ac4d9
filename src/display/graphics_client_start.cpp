// The graphics-thread start of the display: the vendor client, the device's
// clip limits, the host textures, the clip-extent views and the timing hint.
#include "core/host.h"
#include "display/display_exports.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"
#include "display/render_parameter_store.h"

namespace graphics {

int32_t StartGraphicsClient(DisplayProvider& provider, GraphicsThreadStartRecord* record) {
    // 1.
    if (!provider.m_GraphicsApi) return 1;
    // 2.
    if (record != nullptr) {
        record->byte1 = 1;
        record->byte2 = 0;
        record->singlePassUnavailable = 0;
    }
    // 3, 4.
    GraphicsClient& client = provider.m_Client;
    const GraphicsClientOptions options = ClientOptionsFromDepthPrecision();
    if (!CreateGraphicsClient(CurrentRenderer(), &options, client)) {
        Log(kLogError, "[XR::Display] Failed to create graphics client\n");
        return 1;
    }
    // 5.
    client.m_HostLink =
        std::make_unique<HostLink>(HostLink{provider.m_SubsystemHandle, provider.m_HostDisplay});
    // 6.
    RenderTargetsInfo info{};
    if (client.m_Api->MLGraphicsGetRenderTargets(client.m_Handle, &info) != kPlatformOk) {
        Log(kLogError, "[XR::Display] Failed to retrieve render targets\n");
        ReleaseGraphicsClient(client);
        return 1;
    }
    // 7.
    Veyra_RenderingSetParameter("MinNearClipDistance", info.minNearClip);
    Veyra_RenderingSetParameter("MaxFarClipDistance", info.maxFarClip);
    if (provider.m_State) {
        provider.m_State->m_MinNearClip = info.minNearClip;
        provider.m_State->m_MaxFarClip = info.maxFarClip;
    }
    // 8.
    if (!SetupRenderTextures(client, &info)) {
        Log(kLogError, "[XR::Display] failed to setup render targets\n");
        return 1;
    }
    // 9.
    const ClipExtentsParams params{1};
    ClipExtents extents{};
    extents.version = 1;
    if (client.m_Api->MLGraphicsGetClipExtentsEx(client.m_Handle, &params, &extents) !=
        kPlatformOk) {
        Log(kLogError, "[XR::Display] Failed to retrieve clip extents\n");
        ReleaseGraphicsClient(client);
        return 1;
    }
    // 10.
    LoadClipExtentViews(provider, extents);
    // 11.
    const auto hint = static_cast<uint32_t>(g_FrameTimingHint.load(std::memory_order_relaxed));
    if (client.m_Api->MLGraphicsSetFrameTimingHint(client.m_Handle, hint) != kPlatformOk) {
        Log(kLogError, "[XR::Display] Failed to set initial timing hint\n");
        return 1;
    }
    return 0;
}

}  // namespace graphics
