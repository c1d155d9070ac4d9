// Clients, render targets, clip extents and performance of the simulated
// graphics service.
#include <cstring>

#include "graphics_device.h"
#include "handles.h"
#include "simdevice/control.h"
#include "simdevice/vendor_hooks.h"

using sim::Client;
using sim::FillExtent;
using sim::FindClient;
using sim::g_Graphics;
using sim::Graphics;
using sim::UpdateHead;

extern "C" void simdevice_graphics_target_size(uint32_t* width, uint32_t* height) {
    const sim::DeviceLock lock = sim::LockDevice();
    *width = g_Graphics.Get(lock).width;
    *height = g_Graphics.Get(lock).height;
}

extern "C" uint64_t simdevice_graphics_add_client(const uint32_t color[SIM_GRAPHICS_BUFFERS],
                                                  const uint32_t depth[SIM_GRAPHICS_BUFFERS],
                                                  uint32_t width, uint32_t height, uint8_t gl) {
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    Client client{};
    std::memcpy(client.color, color, sizeof client.color);
    std::memcpy(client.depth, depth, sizeof client.depth);
    client.width = width;
    client.height = height;
    client.gl = gl != 0;
    graphics.clients[handle] = client;
    ++graphics.stats.clientsCreated;
    return handle;
}

extern "C" uint8_t simdevice_graphics_remove_client(uint64_t handle,
                                                    uint32_t color[SIM_GRAPHICS_BUFFERS],
                                                    uint32_t depth[SIM_GRAPHICS_BUFFERS],
                                                    uint8_t* gl) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    const auto found = graphics.clients.find(handle);
    if (found == graphics.clients.end()) return 0;
    std::memcpy(color, found->second.color, sizeof found->second.color);
    std::memcpy(depth, found->second.depth, sizeof found->second.depth);
    *gl = found->second.gl ? 1 : 0;
    graphics.clients.erase(found);
    ++graphics.stats.clientsDestroyed;
    sim::ReleaseHandle(lock, handle);
    return 1;
}

extern "C" uint32_t simdevice_graphics_render_targets(uint64_t handle, void* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    const Client* client = FindClient(graphics, handle);
    if (client == nullptr || out == nullptr) return kPlatformInvalidParam;
    auto* info = static_cast<RenderTargetsInfo*>(out);
    info->minNearClip = graphics.minNearClip;
    info->maxFarClip = graphics.maxFarClip;
    info->count = SIM_GRAPHICS_BUFFERS;
    for (uint32_t i = 0; i < SIM_GRAPHICS_BUFFERS; ++i) {
        info->buffers[i].color = {client->width, client->height, client->color[i], {}};
        info->buffers[i].depth = {client->width, client->height, client->depth[i], {}};
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_clip_extents(uint64_t handle, const void* params,
                                                    void* out) {
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    UpdateHead(lock, graphics, now);
    if (FindClient(graphics, handle) == nullptr || params == nullptr || out == nullptr ||
        static_cast<const ClipExtentsParams*>(params)->version != 1) {
        return kPlatformInvalidParam;
    }
    auto* extents = static_cast<ClipExtents*>(out);
    extents->count = 3;
    for (int k = 0; k < 3; ++k) FillExtent(graphics, k - 1, extents->entries[k]);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_legacy_clip_extents(uint64_t handle, void* out) {
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    UpdateHead(lock, graphics, now);
    if (FindClient(graphics, handle) == nullptr || out == nullptr) return kPlatformInvalidParam;
    auto* extents = static_cast<LegacyClipExtents*>(out);
    extents->count = 2;
    FillExtent(graphics, -1, extents->combined);
    FillExtent(graphics, 0, extents->cameras[0]);
    FillExtent(graphics, 1, extents->cameras[1]);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_performance(uint64_t handle, void* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    if (FindClient(graphics, handle) == nullptr || out == nullptr) return kPlatformInvalidParam;
    auto* info = static_cast<PerformanceInfo*>(out);
    *info = PerformanceInfo{};
    info->values[0] = graphics.stats.framesBegun;
    info->values[1] = graphics.stats.framesEnded;
    info->values[2] = graphics.stats.syncsSignalled;
    return kPlatformOk;
}
