// The vendor graphics client with the host textures registered for it, and
// the frame it has begun.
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

// The host interface through which a started client registers textures.
struct HostLink {
    uint64_t subsystemHandle;
    HostDisplay* hostDisplay;
};

class RenderTextureSet {
public:
    virtual ~RenderTextureSet() = default;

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

    std::shared_ptr<GraphicsApi> m_Api;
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

    GraphicsClient* m_Owner = nullptr;
    FrameInfo m_Info{};
    uint32_t m_PassMode = 0;
};
