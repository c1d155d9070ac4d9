// Control and inspection entries of the simulated graphics service.
#include <cstring>

#include "graphics_device.h"

using sim::g_Graphics;
using sim::Graphics;

extern "C" void sim_graphics_set_target_size(uint32_t width, uint32_t height) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Graphics.Get(lock).width = width;
    g_Graphics.Get(lock).height = height;
}

extern "C" void sim_graphics_set_clip_limits(float minNearClip, float maxFarClip) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Graphics.Get(lock).minNearClip = minNearClip;
    g_Graphics.Get(lock).maxFarClip = maxFarClip;
}

extern "C" void sim_graphics_set_eye_separation(float meters) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Graphics.Get(lock).eyeSeparation = meters;
}

extern "C" void sim_graphics_set_camera_count(uint32_t count) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Graphics.Get(lock).cameraCount = count;
}

extern "C" void sim_graphics_stats(SimGraphicsStats* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    *out = graphics.stats;
    out->liveClients = static_cast<uint32_t>(graphics.clients.size());
}

extern "C" void sim_graphics_last_frame(SimGraphicsFrame* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    *out = g_Graphics.Get(lock).frame;
}

extern "C" void sim_graphics_last_frame_parameters(void* out32) {
    const sim::DeviceLock lock = sim::LockDevice();
    std::memcpy(out32, &g_Graphics.Get(lock).lastParameters, sizeof(FrameParameters));
}
