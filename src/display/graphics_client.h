// The vendor graphics client with the host textures registered for it, and
// the frame it has begun: the records the graphics operations work on
// (graphics_frame_cycle.h), with the member operations through which the
// display provider and the legacy interface use them.
//
// Threads: each client and frame belongs to one thread, the one owning the
// GL context (the host's graphics thread for the display provider, the
// legacy-graphics caller for a legacy context); nothing here is locked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "display/eye_blitter.h"
#include "display/graphics_records.h"
#include "platform/api_tables.h"

struct HostDisplay;

namespace veyra::display {

// The host interface through which a started client registers textures.
struct HostLink {
    uint64_t subsystemHandle;
    HostDisplay* hostDisplay;
};

class RenderTextureSet {
public:
    virtual ~RenderTextureSet() = default;

    // Empty again: no ids, no buffer textures, no subsystem handle, not
    // ready. The host textures are left as they are (ReleaseRenderTextures
    // destroys those of a ready set).
    void Forget();

    uint32_t m_EyeTextureIds[2] = {0, 0};
    std::map<uint64_t, uint32_t> m_BufferTextures;  // vendor colour handle -> host id
    uint64_t m_SubsystemHandle = 0;
    bool m_Ready = false;
};

class GraphicsClient {
public:
    GraphicsClient() = default;
    // Releases as ReleaseGraphicsClient does.
    virtual ~GraphicsClient();
    GraphicsClient(const GraphicsClient&) = delete;
    GraphicsClient& operator=(const GraphicsClient&) = delete;

    bool HasHandle() const { return m_Handle != kInvalidPlatformHandle; }

    // The host interface through which the client registers its textures,
    // replacing an earlier link.
    void LinkHost(uint64_t subsystemHandle, HostDisplay* hostDisplay);

    // Vendor calls on the client's handle; each needs a created client and
    // gives the vendor's answer (true for success).
    bool TryGetRenderTargets(RenderTargetsInfo* info) const;
    bool TryGetClipExtents(ClipExtents* extents) const;
    bool TryGetLegacyClipExtents(LegacyClipExtents* extents) const;
    bool TryGetPerformanceInfo(PerformanceInfo* info) const;
    bool TrySetFrameTimingHint(uint32_t hint) const;

    std::shared_ptr<platform::GraphicsApi> m_Api;
    PlatformHandle m_Handle = kInvalidPlatformHandle;
    std::unique_ptr<EyeBlitter> m_Blitter;
    std::unique_ptr<HostLink> m_HostLink;
    RenderTextureSet m_Textures;
};

// Pass modes of a frame: how EndEye finishes an eye.
enum PassMode : uint32_t {
    kPassModeSignalOnly = 1,  // the host rendered into the layered buffer itself
    kPassModeBlit = 2,        // copy the host eye texture first
};

class GraphicsFrame {
public:
    GraphicsFrame() { Clear(); }
    virtual ~GraphicsFrame() = default;

    bool Valid() const { return m_Owner != nullptr && m_Info.frame != kInvalidPlatformHandle; }
    // No owner, a zeroed FrameInfo (version kept), an invalid frame handle.
    void Clear();

    // How EndEye finishes this frame's eyes: a PassMode, written before the
    // first eye is ended.
    void SetPassMode(uint32_t passMode) { m_PassMode = passMode; }
    // What the vendor reported when the frame began.
    const FrameInfo& Info() const { return m_Info; }

    GraphicsClient* m_Owner = nullptr;
    FrameInfo m_Info{};
    uint32_t m_PassMode = 0;
};

}  // namespace veyra::display
