// The host textures of a started client: one per vendor buffer (layered, the
// single-pass targets) and one per eye (the two-pass targets).
#include "display/graphics_frame_cycle.h"

#include "core/host.h"

namespace veyra::display::graphics {

namespace {

HostDisplay* FindHostDisplay() {
    return static_cast<HostDisplay*>(FindHostInterface(kHostDisplayGuid));
}

bool TryCreateTexture(HostDisplay* display, uint64_t handle, const HostTextureDesc& desc,
                      uint32_t* id) {
    return display->CreateTexture != nullptr && display->CreateTexture(handle, &desc, id) == 0;
}

void DestroyTexture(HostDisplay* display, uint64_t handle, uint32_t id) {
    if (display->DestroyTexture != nullptr) display->DestroyTexture(handle, id);
}

// One layered texture per vendor buffer, the single-pass targets; a vendor
// handle met again maps to the newer texture, and the older one is given
// back rather than lost.
bool TryCreateBufferTextures(HostDisplay* display, RenderTextureSet& set,
                             const RenderTargetsInfo& info) {
    for (const RenderTargetBuffer& buffer : info.buffers) {
        HostTextureDesc desc{};
        desc.color = buffer.color.texture;
        desc.depth = buffer.depth.texture;
        desc.width = buffer.color.width;
        desc.height = buffer.color.height;
        desc.arrayLength = 2;
        desc.flags = 0x14;
        uint32_t id = 0;
        if (!TryCreateTexture(display, set.m_SubsystemHandle, desc, &id)) return false;
        const auto [entry, added] = set.m_BufferTextures.try_emplace(buffer.color.texture, id);
        if (!added) {
            DestroyTexture(display, set.m_SubsystemHandle, entry->second);
            entry->second = id;
        }
    }
    return true;
}

// One texture per eye, the two-pass targets, of buffer 0's size; the host
// interface is looked up again for them. The number made before one failed
// (2: both).
uint32_t CreateEyeTextures(RenderTextureSet& set, const RenderTargetsInfo& info) {
    HostDisplay* display = FindHostDisplay();
    if (display == nullptr) return 0;
    for (uint32_t eye = 0; eye < 2; ++eye) {
        HostTextureDesc desc{};
        desc.depthFormat = 3;
        desc.width = info.buffers[0].color.width;
        desc.height = info.buffers[0].color.height;
        desc.flags = 4;
        if (!TryCreateTexture(display, set.m_SubsystemHandle, desc, &set.m_EyeTextureIds[eye])) {
            return eye;
        }
    }
    return 2;
}

// Gives back the set's first `eyeTextures` eye textures and every buffer
// texture.
void GiveBackTextures(HostDisplay* display, RenderTextureSet& set, uint32_t eyeTextures) {
    for (uint32_t eye = 0; eye < eyeTextures; ++eye) {
        DestroyTexture(display, set.m_SubsystemHandle, set.m_EyeTextureIds[eye]);
    }
    for (const auto& [vendorHandle, id] : set.m_BufferTextures) {
        DestroyTexture(display, set.m_SubsystemHandle, id);
    }
    set.m_BufferTextures.clear();
}

// A setup that fails part-way gives back the host textures it made: the set
// does not become ready, and ReleaseRenderTextures gives back only the
// textures of a ready set. The frames of the client, which stays, then
// render into no texture (id 0) rather than into one given back.
void DiscardTextures(HostDisplay* display, RenderTextureSet& set, uint32_t eyeTextures) {
    GiveBackTextures(display, set, eyeTextures);
    set.m_EyeTextureIds[0] = 0;
    set.m_EyeTextureIds[1] = 0;
    set.m_Ready = false;
}

}  // namespace

bool SetupRenderTextures(GraphicsClient& client, const RenderTargetsInfo* info) {
    RenderTextureSet& set = client.m_Textures;
    if (!client.m_HostLink) {
        Log(kLogError,
            "[XR::Display] setup_render_textures failed because no XR Display provider was "
            "detected\n");
        return false;
    }
    // The textures belong to the subsystem the client is linked to.
    set.m_SubsystemHandle = client.m_HostLink->subsystemHandle;
    if (set.m_SubsystemHandle == 0 || info == nullptr) return false;
    // The host's display interface as the registry has it now.
    HostDisplay* display = FindHostDisplay();
    if (display == nullptr) {
        set.m_Ready = false;
        return false;
    }
    if (!TryCreateBufferTextures(display, set, *info)) {
        DiscardTextures(display, set, 0);
        return false;
    }
    const uint32_t eyeTextures = CreateEyeTextures(set, *info);
    if (eyeTextures < 2) {
        DiscardTextures(display, set, eyeTextures);
        return false;
    }
    set.m_Ready = true;
    return true;
}

void ReleaseRenderTextures(RenderTextureSet& set) {
    if (!set.m_Ready) return;
    HostDisplay* display = FindHostDisplay();
    if (display != nullptr && display->DestroyTexture != nullptr && set.m_SubsystemHandle != 0) {
        GiveBackTextures(display, set, 2);
    }
    set.m_SubsystemHandle = 0;
    set.m_Ready = false;
}

}  // namespace veyra::display::graphics
