// ml_graphics of the trace platform. The replay platform makes real GL
// textures for the render targets it reports, as the device does, in the
// caller's context.
#include "platform_thunks.h"

VT_DEFINE_PLATFORM_FAMILY(SIMDEVICE_GRAPHICS_FUNCTIONS)

#if !defined(VT_RECORDING_PLATFORM)
#include "graphics/gl_textures.h"

namespace {

uint32_t MakeReplayTexture(uint32_t width, uint32_t height, uint8_t depth) {
    return CreateLayeredTexture(width, height, depth != 0);
}

// Set when the library loads, before the plug-in can call it.
[[maybe_unused]] const bool g_TextureMakerSet = [] {
    veyratrace_set_texture_maker(MakeReplayTexture);
    return true;
}();

}  // namespace
#endif
