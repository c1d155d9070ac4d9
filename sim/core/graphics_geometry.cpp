// Camera geometry of the simulated graphics service.
#include <cmath>
#include <cstring>

#include "frames.h"
#include "graphics_device.h"

namespace sim {

DeviceState<Graphics> g_Graphics;

namespace {

// q ⊗ (v, 0) ⊗ conj(q), for a unit q.
void RotateVector(const float q[4], const float v[3], float out[3]) {
    const float tx = 2.0f * (q[1] * v[2] - q[2] * v[1]);
    const float ty = 2.0f * (q[2] * v[0] - q[0] * v[2]);
    const float tz = 2.0f * (q[0] * v[1] - q[1] * v[0]);
    out[0] = v[0] + q[3] * tx + (q[1] * tz - q[2] * ty);
    out[1] = v[1] + q[3] * ty + (q[2] * tx - q[0] * tz);
    out[2] = v[2] + q[3] * tz + (q[0] * ty - q[1] * tx);
}

}  // namespace

PlatformTransform CameraTransform(const Graphics& graphics, int eye) {
    PlatformTransform transform = graphics.head;
    if (eye < 0) return transform;
    const float offset[3] = {(eye == 0 ? -0.5f : 0.5f) * graphics.eyeSeparation, 0.0f, 0.0f};
    float moved[3];
    RotateVector(graphics.head.rotation, offset, moved);
    for (int i = 0; i < 3; ++i) transform.position[i] += moved[i];
    return transform;
}

void Perspective(float fovDegrees, float nearClip, float farClip, float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    m[0] = f;
    m[5] = f;
    m[10] = (farClip + nearClip) / (nearClip - farClip);
    m[11] = -1.0f;
    m[14] = 2.0f * farClip * nearClip / (nearClip - farClip);
}

void FillExtent(const Graphics& graphics, int eye, ClipExtentsEntry& entry) {
    entry.cameraId = eye < 0 ? 0 : static_cast<uint32_t>(eye);
    Perspective(eye < 0 ? 100.0f : 90.0f, graphics.minNearClip, graphics.maxFarClip,
                entry.projection);
    entry.transform = CameraTransform(graphics, eye);
}

void UpdateHead(const DeviceLock& lock, Graphics& graphics, uint64_t nanoseconds) {
    PlatformTransform head{};
    if (TryFrameTransform(lock, kHeadFrame, nanoseconds, &head)) graphics.head = head;
}

Client* FindClient(Graphics& graphics, uint64_t handle) {
    const auto found = graphics.clients.find(handle);
    return found == graphics.clients.end() ? nullptr : &found->second;
}

}  // namespace sim
