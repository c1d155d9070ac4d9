// The simulated graphics service's state: clients with their render
// targets, the frame in flight with its two cameras and sync objects, and
// counts of what the plug-in did with them; shared by the graphics files of
// the core.
//
// Threads: any; every access holds the device mutex (DeviceLock).
#pragma once

#include <map>

#include "device.h"
#include "simdevice/graphics_control.h"
#include "simdevice/graphics_hooks.h"
#include "vendor_records.h"

namespace sim {

struct Client {
    uint32_t color[SIM_GRAPHICS_BUFFERS];
    uint32_t depth[SIM_GRAPHICS_BUFFERS];
    uint32_t width;
    uint32_t height;
    bool gl;
    uint32_t nextBuffer = 0;
};

struct Graphics {
    uint32_t width = 64;
    uint32_t height = 64;
    float minNearClip = 0.2f;
    float maxFarClip = 100.0f;
    float eyeSeparation = 0.064f;
    PlatformTransform head{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};  // at the last frame
    uint32_t cameraCount = 2;
    std::map<uint64_t, Client> clients;
    SimGraphicsFrame frame{};
    uint64_t frameClient = 0;
    FrameParameters lastParameters{};
    SimGraphicsStats stats{};
};

extern DeviceState<Graphics> g_Graphics;

// Eye -1: the combined view at the head; 0 and 1: half the separation to
// the left and right along the head's x axis.
PlatformTransform CameraTransform(const Graphics& graphics, int eye);
// A symmetric perspective matrix, column-major.
void Perspective(float fovDegrees, float nearClip, float farClip, float m[16]);
void FillExtent(const Graphics& graphics, int eye, ClipExtentsEntry& entry);
// The cameras follow the simulated head (perception's head frame) at the
// simulated clock's time; a head removed from the world stays where it was.
void UpdateHead(const DeviceLock& lock, Graphics& graphics, uint64_t nanoseconds);
Client* FindClient(Graphics& graphics, uint64_t handle);

}  // namespace sim
