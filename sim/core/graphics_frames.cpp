// The frame cycle of the simulated graphics service: timing hint, begin,
// sync signals, end.
#include "graphics_device.h"
#include "simdevice/control.h"
#include "simdevice/vendor_hooks.h"

using sim::CameraTransform;
using sim::Client;
using sim::FindClient;
using sim::g_Graphics;
using sim::Graphics;
using sim::Perspective;
using sim::UpdateHead;

extern "C" uint32_t simdevice_graphics_timing_hint(uint64_t handle, uint32_t hint) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    if (FindClient(graphics, handle) == nullptr) return kPlatformInvalidParam;
    ++graphics.stats.timingHintCalls;
    graphics.stats.lastTimingHint = hint;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_begin_frame(uint64_t handle, const void* params, void* out) {
    const uint64_t frameHandle = simdevice_new_handle();
    const uint64_t sync0 = simdevice_new_handle();
    const uint64_t sync1 = simdevice_new_handle();
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    UpdateHead(lock, graphics, now);
    Client* client = FindClient(graphics, handle);
    auto* info = static_cast<FrameInfo*>(out);
    if (client == nullptr || params == nullptr || info == nullptr ||
        info->version != kFrameInfoVersion) {
        return kPlatformInvalidParam;
    }
    const auto& parameters = *static_cast<const FrameParameters*>(params);
    graphics.lastParameters = parameters;

    const uint32_t buffer = client->nextBuffer;
    client->nextBuffer = (buffer + 1) % SIM_GRAPHICS_BUFFERS;
    graphics.frame = SimGraphicsFrame{};
    graphics.frame.frame = frameHandle;
    graphics.frame.colorTexture = client->color[buffer];
    graphics.frame.depthTexture = client->depth[buffer];
    graphics.frame.syncObjects[0] = sync0;
    graphics.frame.syncObjects[1] = sync1;
    graphics.frame.glTextures = client->gl ? 1 : 0;
    graphics.frame.width = client->width;
    graphics.frame.height = client->height;
    graphics.frameClient = handle;
    ++graphics.stats.framesBegun;

    info->frame = frameHandle;
    info->colorTexture = client->color[buffer];
    info->secondTexture = client->depth[buffer];
    info->cameraCount = graphics.cameraCount;
    for (uint32_t i = 0; i < 2 && i < graphics.cameraCount; ++i) {
        FrameCamera& camera = info->cameras[i];
        camera.id = i;
        camera.syncObject = graphics.frame.syncObjects[i];
        Perspective(90.0f, parameters.nearClip, parameters.farClip, camera.projection);
        camera.transform = CameraTransform(graphics, static_cast<int>(i));
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_signal(uint64_t handle, uint64_t sync) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    SimGraphicsFrame& frame = graphics.frame;
    const bool live = handle == graphics.frameClient && frame.frame != 0 && !frame.ended;
    for (int i = 0; live && i < 2; ++i) {
        if (frame.syncObjects[i] != sync) continue;
        if (frame.signalled[i] == 0) ++graphics.stats.syncsSignalled;
        frame.signalled[i] = 1;
        return kPlatformOk;
    }
    ++graphics.stats.invalidSignals;
    return kPlatformInvalidParam;
}

extern "C" uint32_t simdevice_graphics_end_frame(uint64_t handle, uint64_t frameHandle) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    SimGraphicsFrame& frame = graphics.frame;
    if (handle != graphics.frameClient || frame.frame == 0 || frame.frame != frameHandle ||
        frame.ended) {
        return kPlatformInvalidParam;
    }
    frame.ended = 1;
    ++graphics.stats.framesEnded;
    return kPlatformOk;
}
