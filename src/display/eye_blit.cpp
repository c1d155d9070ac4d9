// The two-pass end of an eye: the host eye texture into the frame's layer.
#include "core/host.h"
#include "display/graphics_frame_cycle.h"

namespace veyra::display::graphics {

bool BlitEye(GraphicsClient& client, GraphicsFrame& frame, uint32_t eye) {
    // A blitter made without a GL context refuses at once; EndEye reports it.
    if (!client.m_Blitter || !client.m_Blitter->CanBlit()) return false;

    HostTextureDesc desc{};
    const HostLink* link = client.m_HostLink.get();
    const bool found =
        link != nullptr && link->hostDisplay != nullptr &&
        link->hostDisplay->QueryTextureDesc != nullptr && eye < 2 &&
        link->hostDisplay->QueryTextureDesc(link->subsystemHandle,
                                            client.m_Textures.m_EyeTextureIds[eye], &desc) == 0;
    if (!found) {
        Log(kLogError,
            "[XR::Display] unable to blit to ml texture: xr texture desc lookup failed\n");
        return false;
    }
    return client.m_Blitter->Blit(static_cast<uint32_t>(desc.color),
                                  static_cast<uint32_t>(frame.m_Info.colorTexture), eye, desc.width,
                                  desc.height);
}

}  // namespace veyra::display::graphics
