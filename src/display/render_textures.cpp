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

// One layered texture per vendor buffer, the single-pass targets; a vendor
// handle met again maps to the newer texture.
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
        set.m_BufferTextures[buffer.color.texture] = id;
    }
    return true;
}

// One texture per eye, the two-pass targets, of buffer 0's size; the host
// interface is looked up again for them.
bool TryCreateEyeTextures(RenderTextureSet& set, const RenderTargetsInfo& info) {
    HostDisplay* display = FindHostDisplay();
    if (display == nullptr) return false;
    for (uint32_t eye = 0; eye < 2; ++eye) {
        HostTextureDesc desc{};
        desc.depthFormat = 3;
        desc.width = info.buffers[0].color.width;
        desc.height = info.buffers[0].color.height;
        desc.flags = 4;
        if (!TryCreateTexture(display, set.m_SubsystemHandle, desc, &set.m_EyeTextureIds[eye])) {
            return false;
        }
    }
    return true;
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
    if (display == nullptr || !TryCreateBufferTextures(display, set, *info)) {
        set.m_Ready = false;
        return false;
    }
    set.m_Ready = TryCreateEyeTextures(set, *info);
    return set.m_Ready;
}

void ReleaseRenderTextures(RenderTextureSet& set) {
    if (!set.m_Ready) return;
    HostDisplay* display = FindHostDisplay();
    if (display != nullptr && display->DestroyTexture != nullptr && set.m_SubsystemHandle != 0) {
        display->DestroyTexture(set.m_SubsystemHandle, set.m_EyeTextureIds[0]);
        display->DestroyTexture(set.m_SubsystemHandle, set.m_EyeTextureIds[1]);
        for (const auto& [vendorHandle, id] : set.m_BufferTextures) {
            display->DestroyTexture(set.m_SubsystemHandle, id);
        }
        set.m_BufferTextures.clear();
    }
    set.m_SubsystemHandle = 0;
    set.m_Ready = false;
}

}  // namespace veyra::display::graphics
