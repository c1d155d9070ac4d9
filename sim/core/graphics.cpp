// The simulated graphics service: clients with their render targets, the
// frame in flight with its two cameras and sync objects, and counts of what
// the plug-in did with them.
#include <cmath>
#include <cstring>
#include <map>

#include "device.h"
#include "frames.h"
#include "display/graphics_records.h"
#include "simdevice/control.h"
#include "simdevice/graphics_control.h"
#include "simdevice/graphics_hooks.h"
#include "simdevice/vendor_hooks.h"

namespace {

// One client's textures, with color[i] and depth[i] used together as a pair. The size is fixed
// when the client is added, and nextBuffer is the pair the next frame will use.
struct Client {
    uint32_t color[SIM_GRAPHICS_BUFFERS];
    uint32_t depth[SIM_GRAPHICS_BUFFERS];
    uint32_t width;
    uint32_t height;
    bool gl;
    uint32_t nextBuffer = 0;
};

// Settings, clients and counts for the whole service. There is a single frame record shared by all
// clients, so a begin by one client replaces the frame of another; frameClient tells whose frame
// it is.
struct Graphics {
    uint32_t width = 64;
    uint32_t height = 64;
    // These limits go into the render target info and the clip extents. The cameras of a begun
    // frame use the near and far planes passed in with that frame.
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

sim::DeviceState<Graphics> g_Graphics;

// q ⊗ (v, 0) ⊗ conj(q), for a unit q.
void Rotate(const float q[4], const float v[3], float out[3]) {
    // Computes t = 2 (q.xyz × v), then v + w t + q.xyz × t, which needs no full quaternion
    // products. A 90 degree turn about y, q = (0, 0.707, 0, 0.707), takes (0.032, 0, 0) to (0, 0,
    // -0.032).
    const float tx = 2.0f * (q[1] * v[2] - q[2] * v[1]);
    const float ty = 2.0f * (q[2] * v[0] - q[0] * v[2]);
    const float tz = 2.0f * (q[0] * v[1] - q[1] * v[0]);
    out[0] = v[0] + q[3] * tx + (q[1] * tz - q[2] * ty);
    out[1] = v[1] + q[3] * ty + (q[2] * tx - q[0] * tz);
    out[2] = v[2] + q[3] * tz + (q[0] * ty - q[1] * tx);
}

// Eye -1: the combined view at the head; 0 and 1: half the separation to
// the left and right along the head's x axis.
PlatformTransform CameraTransform(const Graphics& graphics, int eye) {
    PlatformTransform transform = graphics.head;
    if (eye < 0) return transform;
    // With the default separation of 0.064 the eyes sit at -0.032 and +0.032 on the head's own x
    // axis, so the offset has to be turned by the head's rotation before it is added to the
    // position.
    const float offset[3] = {(eye == 0 ? -0.5f : 0.5f) * graphics.eyeSeparation, 0.0f, 0.0f};
    float moved[3];
    Rotate(graphics.head.rotation, offset, moved);
    for (int i = 0; i < 3; ++i) transform.position[i] += moved[i];
    return transform;
}

void Perspective(float fovDegrees, float nearClip, float farClip, float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    // Halves the angle and converts it to radians in one step: 90 degrees gives f = 1, 100 degrees
    // about 0.839. The same f on both axes means a square view, whatever the target's size.
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    m[0] = f;
    m[5] = f;
    // Column-major, looking down -z, with depth mapped to -1 at the near plane and 1 at the far
    // plane. For 0.2 and 100, m[10] is about -1.004 and m[14] about -0.401, so z = -0.2 gives -0.2
    // / 0.2 = -1. Equal planes would divide by zero.
    m[10] = (farClip + nearClip) / (nearClip - farClip);
    m[11] = -1.0f;
    m[14] = 2.0f * farClip * nearClip / (nearClip - farClip);
}

void FillExtent(const Graphics& graphics, int eye, ClipExtentsEntry& entry) {
    // The combined view carries id 0 like the left eye, so the place of an entry, not its id,
    // tells the two apart. The combined view is also wider, 100 degrees against 90.
    entry.cameraId = eye < 0 ? 0 : static_cast<uint32_t>(eye);
    Perspective(eye < 0 ? 100.0f : 90.0f, graphics.minNearClip, graphics.maxFarClip,
                entry.projection);
    entry.transform = CameraTransform(graphics, eye);
}

// The cameras follow the simulated head (perception's head frame) at the
// simulated clock's time; a head removed from the world stays where it was.
void UpdateHead(const sim::DeviceLock& lock, Graphics& graphics, uint64_t nanoseconds) {
    PlatformTransform head{};
    // The stored head is overwritten only when the frame is found, which is what keeps the last
    // pose after a removal.
    if (sim::TryFrameTransform(lock, sim::kHeadFrame, nanoseconds, &head)) graphics.head = head;
}

// The pointer refers into the map, so it is good only while the lock is held and the client is not
// removed.
Client* FindClient(Graphics& graphics, uint64_t handle) {
    const auto found = graphics.clients.find(handle);
    return found == graphics.clients.end() ? nullptr : &found->second;
}

}  // namespace

extern "C" void sim_graphics_set_target_size(uint32_t width, uint32_t height) {
    const sim::DeviceLock lock = sim::LockDevice();
    // Changes what simdevice_graphics_target_size reports. Clients already added keep the size
    // they were created with.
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
    // Stored without a limit; simdevice_graphics_begin_frame reports it as it is but fills at most
    // two cameras.
    g_Graphics.Get(lock).cameraCount = count;
}

extern "C" void sim_graphics_stats(SimGraphicsStats* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    *out = graphics.stats;
    // Counted from the map at the time of the call, so it has no running counter to keep in step.
    out->liveClients = static_cast<uint32_t>(graphics.clients.size());
}

extern "C" void sim_graphics_last_frame(SimGraphicsFrame* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    *out = g_Graphics.Get(lock).frame;
}

extern "C" void sim_graphics_last_frame_parameters(void* out32) {
    const sim::DeviceLock lock = sim::LockDevice();
    // Copies the full record, so the caller's buffer must hold sizeof(FrameParameters) bytes. The
    // contents come from the last begin that succeeded, or are zero after a reset.
    std::memcpy(out32, &g_Graphics.Get(lock).lastParameters, sizeof(FrameParameters));
}

extern "C" void simdevice_graphics_target_size(uint32_t* width, uint32_t* height) {
    const sim::DeviceLock lock = sim::LockDevice();
    *width = g_Graphics.Get(lock).width;
    *height = g_Graphics.Get(lock).height;
}

extern "C" uint64_t simdevice_graphics_add_client(const uint32_t color[SIM_GRAPHICS_BUFFERS],
                                                  const uint32_t depth[SIM_GRAPHICS_BUFFERS],
                                                  uint32_t width, uint32_t height, uint8_t gl) {
    // Taken before the lock. The device mutex is not recursive, so a call that may lock the device
    // on its own has to stay outside the locked part.
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    Client client{};
    // The size is taken from the member because the array parameters are really pointers, and
    // sizeof on them would give the pointer's size.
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
    // An unknown handle returns 0 and leaves the output arrays and the flag unwritten.
    if (found == graphics.clients.end()) return 0;
    // The texture names are handed back before the erase, which ends the life of the entry they
    // are read from.
    std::memcpy(color, found->second.color, sizeof found->second.color);
    std::memcpy(depth, found->second.depth, sizeof found->second.depth);
    *gl = found->second.gl ? 1 : 0;
    graphics.clients.erase(found);
    ++graphics.stats.clientsDestroyed;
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
    // Lists every buffer pair in index order, the same order in which frames step through them.
    for (uint32_t i = 0; i < SIM_GRAPHICS_BUFFERS; ++i) {
        info->buffers[i].color = {client->width, client->height, client->color[i], {}};
        info->buffers[i].depth = {client->width, client->height, client->depth[i], {}};
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_clip_extents(uint64_t handle, const void* params, void* out) {
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    // Done before the arguments are checked, so even a rejected call moves the stored head to the
    // current time.
    UpdateHead(lock, graphics, now);
    if (FindClient(graphics, handle) == nullptr || params == nullptr || out == nullptr ||
        static_cast<const ClipExtentsParams*>(params)->version != 1) {
        return kPlatformInvalidParam;
    }
    auto* extents = static_cast<ClipExtents*>(out);
    extents->count = 3;
    // Entry 0 is the combined view (eye -1), entry 1 the left eye and entry 2 the right.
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
    // Counts just the two eye cameras; the combined view has a field of its own here and is not
    // included.
    extents->count = 2;
    FillExtent(graphics, -1, extents->combined);
    FillExtent(graphics, 0, extents->cameras[0]);
    FillExtent(graphics, 1, extents->cameras[1]);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_timing_hint(uint64_t handle, uint32_t hint) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    if (FindClient(graphics, handle) == nullptr) return kPlatformInvalidParam;
    ++graphics.stats.timingHintCalls;
    graphics.stats.lastTimingHint = hint;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_graphics_begin_frame(uint64_t handle, const void* params, void* out) {
    // The three handles are drawn before the arguments are checked, so a rejected call uses them
    // up too.
    const uint64_t frameHandle = simdevice_new_handle();
    const uint64_t sync0 = simdevice_new_handle();
    const uint64_t sync1 = simdevice_new_handle();
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    UpdateHead(lock, graphics, now);
    Client* client = FindClient(graphics, handle);
    auto* info = static_cast<FrameInfo*>(out);
    // The caller must set the version in the output record before the call. A rejected call leaves
    // the current frame, the buffer turn and the counts as they were.
    if (client == nullptr || params == nullptr || info == nullptr ||
        info->version != kFrameInfoVersion) {
        return kPlatformInvalidParam;
    }
    const auto& parameters = *static_cast<const FrameParameters*>(params);
    graphics.lastParameters = parameters;

    // Each successful begin takes the next pair and wraps to 0 after the last. The turn belongs to
    // the client, so frames of other clients do not disturb it.
    const uint32_t buffer = client->nextBuffer;
    client->nextBuffer = (buffer + 1) % SIM_GRAPHICS_BUFFERS;
    // Starts from an empty record, which clears the signalled and ended marks of the previous
    // frame. An earlier frame that was not ended is dropped, and its sync objects no longer match.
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
    // Stops at two because there are two sync objects, even when a larger camera count is reported
    // above. A count of 1 leaves the second camera unwritten.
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
    // The test for a zero frame matters after a reset: frameClient and the sync objects are then 0
    // too, and a call with zeros would otherwise match.
    const bool live = handle == graphics.frameClient && frame.frame != 0 && !frame.ended;
    for (int i = 0; live && i < 2; ++i) {
        if (frame.syncObjects[i] != sync) continue;
        // Signalling the same object twice succeeds both times but is counted once, so the count
        // stays at most two per frame.
        if (frame.signalled[i] == 0) ++graphics.stats.syncsSignalled;
        frame.signalled[i] = 1;
        return kPlatformOk;
    }
    // Reached when no frame of this client is open or the object is not one of its two.
    ++graphics.stats.invalidSignals;
    return kPlatformInvalidParam;
}

extern "C" uint32_t simdevice_graphics_end_frame(uint64_t handle, uint64_t frameHandle) {
    const sim::DeviceLock lock = sim::LockDevice();
    Graphics& graphics = g_Graphics.Get(lock);
    SimGraphicsFrame& frame = graphics.frame;
    // Only the client that began the current frame can end it, and only once. The sync objects
    // need not have been signalled.
    if (handle != graphics.frameClient || frame.frame == 0 || frame.frame != frameHandle ||
        frame.ended) {
        return kPlatformInvalidParam;
    }
    frame.ended = 1;
    ++graphics.stats.framesEnded;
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
