// Graphics client lifetime, render targets, clip extents and performance.
#include "common/vendor_function.h"
#include "gl_textures.h"
#include "simdevice/graphics_hooks.h"

// Registers a client whose handle comes from the core. Under a handle fault the body is skipped,
// so no textures are made and no client is added. A null out bypasses the fault and reaches the
// parameter check, which rejects it.
extern "C" PlatformResult MLGraphicsCreateClientGL(const GraphicsClientOptions* options,
                                                   uint64_t glContext, PlatformHandle* out) {
    return sim::HandleCall(__func__, out, [&] {
        if (options == nullptr || out == nullptr) return kPlatformInvalidParam;
        uint32_t width = 0, height = 0;
        simdevice_graphics_target_size(&width, &height);
        // The textures must exist before the client is added, because their names and the flag
        // saying whether they are real GL textures go to the core with it. MLGraphicsDestroyClient
        // gets both back from there.
        const ClientTextures textures = CreateClientTextures(width, height);
        *out = simdevice_graphics_add_client(textures.color, textures.depth, width, height,
                                             textures.gl ? 1 : 0);
        return kPlatformOk;
    });
}

extern "C" PlatformResult MLGraphicsDestroyClient(PlatformHandle* client) {
    return sim::VendorCall(__func__, [&] {
        if (client == nullptr) return kPlatformInvalidParam;
        ClientTextures textures{};
        uint8_t gl = 0;
        // The core is asked first: on 0 the function stops here, and neither a texture nor the
        // caller's handle is touched.
        if (simdevice_graphics_remove_client(*client, textures.color, textures.depth, &gl) == 0) {
            return kPlatformInvalidParam;
        }
        textures.gl = gl != 0;
        // With gl false the names are placeholders and this call does nothing, so they never reach
        // glDeleteTextures.
        DeleteClientTextures(textures);
        *client = kInvalidPlatformHandle;
        return kPlatformOk;
    });
}

extern "C" PlatformResult MLGraphicsEnableBlobCacheGL(PlatformHandle client) {
    // Answers Ok for whatever client is passed, unless a result is injected.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsGetClientPerformanceInfo(PlatformHandle client,
                                                             PerformanceInfo* out) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_performance(client, out));
    });
}

extern "C" PlatformResult MLGraphicsGetClipExtents(PlatformHandle client, LegacyClipExtents* out) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_legacy_clip_extents(client, out));
    });
}

extern "C" PlatformResult MLGraphicsGetClipExtentsEx(PlatformHandle client,
                                                     const ClipExtentsParams* params,
                                                     ClipExtents* out) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_clip_extents(client, params, out));
    });
}

extern "C" PlatformResult MLGraphicsGetRenderTargets(PlatformHandle client,
                                                     RenderTargetsInfo* out) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_render_targets(client, out));
    });
}
