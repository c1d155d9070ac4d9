// Creation and release of the vendor graphics client.
#include "display/graphics_frame_cycle.h"

#include "core/host.h"
#include "display/render_parameter_store.h"

namespace veyra::display {

namespace graphics {

// The mask is 0x100 + 0x800 + 0x20000, that is bits 8, 11 and 17. The range test must come first,
// because shifting a 32-bit value by 32 or more is undefined.
bool IsOpenGLRenderer(uint32_t renderer) {
    return renderer < 18 && ((0x20900u >> renderer) & 1u) != 0;
}

// The interface and its entry may each be null; the 0 given then has no bit in the mask, so
// CreateGraphicsClient refuses it.
uint32_t CurrentRenderer() {
    HostGraphics* host = GetHostGraphics();
    return host == nullptr || host->GetRenderer == nullptr ? 0 : host->GetRenderer();
}

GraphicsClientOptions ClientOptionsFromDepthPrecision() {
    GraphicsClientOptions options{0, 2, 0};
    const int32_t precision = g_DepthPrecision.load(std::memory_order_relaxed);
    if (precision == 0) {
        options.depthFormat = 5;
    } else if (precision == 1) {
        options.depthFormat = 7;
    } else {
        // The depth format stays 0 here and the options are still returned, so a bad index does
        // not stop client creation.
        Log(kLogError, "[XR::Display] unexpected depth precision index: %d\n", precision);
    }
    return options;
}

bool CreateGraphicsClient(uint32_t renderer, const GraphicsClientOptions* options,
                          GraphicsClient& client) {
    std::shared_ptr<platform::GraphicsApi> api = platform::AcquireGraphicsApi();
    // Refused before `client` is touched, so a live client survives a wrong renderer. A vendor
    // failure further down instead leaves it released and empty.
    if (!IsOpenGLRenderer(renderer)) return false;

    // The vendor takes no GL context of ours: always the invalid handle.
    PlatformHandle handle = kInvalidPlatformHandle;
    const PlatformResult result =
        api->MLGraphicsCreateClientGL(options, kInvalidPlatformHandle, &handle);
    // A client created over a live one gives the old one back first. Either
    // way it starts again empty: a texture set that never became ready kept
    // the ids of an earlier setup, which must not be destroyed or handed out
    // for this client.
    ReleaseGraphicsClient(client);
    // Release drops the table only together with a live handle and does not clear the ids of a set
    // that is not ready, so both are reset here.
    client.m_Api.reset();
    client.m_Handle = kInvalidPlatformHandle;
    client.m_Textures.Forget();
    if (result != kPlatformOk) return false;

    // The blitter binds itself to the GL context current at this moment, so creation must run with
    // the host's context current.
    client.m_Blitter = std::make_unique<EyeBlitter>();
    client.m_Api = std::move(api);
    client.m_Handle = handle;
    return true;
}

// Accepts an empty or already released client: the invalid handle and null table skip the vendor
// call. The table is dropped last because the destroy call goes through it.
void ReleaseGraphicsClient(GraphicsClient& client) {
    client.m_Blitter.reset();
    ReleaseRenderTextures(client.m_Textures);
    client.m_HostLink.reset();
    if (client.m_Api && client.HasHandle()) {
        client.m_Api->MLGraphicsDestroyClient(&client.m_Handle);
        client.m_Handle = kInvalidPlatformHandle;
        client.m_Api.reset();
    }
}

}  // namespace graphics

GraphicsClient::~GraphicsClient() { graphics::ReleaseGraphicsClient(*this); }

// Call this after CreateGraphicsClient, whose release step drops any earlier link.
void GraphicsClient::LinkHost(uint64_t subsystemHandle, HostDisplay* hostDisplay) {
    m_HostLink = std::make_unique<HostLink>(HostLink{subsystemHandle, hostDisplay});
}

bool GraphicsClient::TryGetRenderTargets(RenderTargetsInfo* info) const {
    return m_Api->MLGraphicsGetRenderTargets(m_Handle, info) == kPlatformOk;
}

bool GraphicsClient::TryGetClipExtents(ClipExtents* extents) const {
    // This version belongs to the request; the caller stamps the version of `extents` itself, as
    // TryLoadClipExtentViews does.
    const ClipExtentsParams params{1};
    return m_Api->MLGraphicsGetClipExtentsEx(m_Handle, &params, extents) == kPlatformOk;
}

bool GraphicsClient::TryGetLegacyClipExtents(LegacyClipExtents* extents) const {
    return m_Api->MLGraphicsGetClipExtents(m_Handle, extents) == kPlatformOk;
}

bool GraphicsClient::TryGetPerformanceInfo(PerformanceInfo* info) const {
    return m_Api->MLGraphicsGetClientPerformanceInfo(m_Handle, info) == kPlatformOk;
}

bool GraphicsClient::TrySetFrameTimingHint(uint32_t hint) const {
    return m_Api->MLGraphicsSetFrameTimingHint(m_Handle, hint) == kPlatformOk;
}

// Makes no host call. On a ready set ReleaseRenderTextures has to run first, or the ids needed to
// destroy the textures are lost.
void RenderTextureSet::Forget() {
    m_EyeTextureIds[0] = 0;
    m_EyeTextureIds[1] = 0;
    m_BufferTextures.clear();
    m_SubsystemHandle = 0;
    m_Ready = false;
}

// The handle is set explicitly because Valid() compares it with kInvalidPlatformHandle. The pass
// mode is not reset and carries over to the next frame.
void GraphicsFrame::Clear() {
    m_Owner = nullptr;
    const uint32_t version = m_Info.version;
    m_Info = FrameInfo{};
    m_Info.version = version;
    m_Info.frame = kInvalidPlatformHandle;
}

}  // namespace veyra::display
