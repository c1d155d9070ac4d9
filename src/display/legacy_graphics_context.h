// The older frame-by-frame graphics interface: a context the scripting layer
// holds by an opaque handle, with its own vendor client and frame. It makes
// no host textures and has no host link, so its frames are finished in
// signal-only mode (pass mode 1): the caller renders into the vendor's
// layered texture itself.
//
// Threads: the caller's thread, which must hold the host's GL context; a
// context is not locked and must not be used from two threads at once.
#pragma once

#include <memory>

#include "display/graphics_client.h"
#include "display/graphics_records.h"
#include "display/legacy_graphics_records.h"

namespace veyra::display {

class LegacyGraphicsContext {
public:
    LegacyGraphicsContext();
    // Releases the client if it still has one; the frame ends without a
    // vendor call.
    virtual ~LegacyGraphicsContext();
    LegacyGraphicsContext(const LegacyGraphicsContext&) = delete;
    LegacyGraphicsContext& operator=(const LegacyGraphicsContext&) = delete;

    // Open while the vendor client exists.
    bool IsOpen() const { return m_Client.HasHandle(); }

    bool TryOpen();
    bool TryAcquireFrame(const float* values, LegacyFrameInfo* info);
    bool EndEye(uint32_t eye);
    bool ReleaseFrame(LegacyFrameInfo* info);
    bool GetCullingExtents(LegacyCullingExtents* out);
    bool GetPerformanceMetrics(PerformanceInfo* out);
    bool GetRenderInformation(LegacyRenderInfo* out);

private:
    LegacyClipExtents m_ClipExtents{};
    RenderTargetsInfo m_RenderTargets{};
    GraphicsClient m_Client;
    GraphicsFrame m_Frame;
    std::shared_ptr<platform::GraphicsApi> m_Api;
};

}  // namespace veyra::display
