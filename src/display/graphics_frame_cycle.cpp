// One vendor frame: begin, end each eye, end; and what a begun frame tells
// about its cameras.
#include "display/graphics_frame_cycle.h"

#include "core/host.h"
#include "display/frame_parameters.h"
#include "display/render_parameter_store.h"
#include "perception/pose_math.h"
#include "perception/pose_query.h"

namespace veyra::display::graphics {

namespace {

// The search is bounded by the two array slots, so a reported count of 5 still reads two. A camera
// with id 1 is found even when it sits in slot 0.
const FrameCamera* FindCamera(const FrameInfo& info, uint32_t id) {
    const uint32_t count = info.cameraCount < 2 ? info.cameraCount : 2;
    for (uint32_t i = 0; i < count; ++i) {
        if (info.cameras[i].id == id) return &info.cameras[i];
    }
    return nullptr;
}

// An eye without a camera still reaches the vendor, with the invalid handle, and the vendor's
// answer decides the result.
bool Signal(GraphicsClient& client, const GraphicsFrame& frame, uint32_t eye) {
    const FrameCamera* camera = FindCamera(frame.m_Info, eye);
    const PlatformHandle sync = camera == nullptr ? kInvalidPlatformHandle : camera->syncObject;
    return client.m_Api->MLGraphicsSignalSyncObjectGL(client.m_Handle, sync) == kPlatformOk;
}

}  // namespace

// The client's own table reference serves the call; a client without one
// (never created) takes the process's table for it.
bool TryAcquireFrame(GraphicsClient& client, GraphicsFrame& frame, PlatformResult& result) {
    // Declared outside the branch so that the borrowed table stays referenced through both vendor
    // calls.
    std::shared_ptr<platform::GraphicsApi> fallback;
    platform::GraphicsApi* api = client.m_Api.get();
    if (api == nullptr) {
        fallback = platform::AcquireGraphicsApi();
        api = fallback.get();
    }
    // The hint is sent again before each frame, so a changed setting takes effect at the next
    // begin. If the vendor refuses it, the function returns before the frame record is reset.
    const auto hint = static_cast<uint32_t>(g_FrameTimingHint.load(std::memory_order_relaxed));
    result = api->MLGraphicsSetFrameTimingHint(client.m_Handle, hint);
    if (result != kPlatformOk) {
        Log(kLogError, "[graphics::ml::TryAquireFrame] Failed to set frame timing hint");
        return false;
    }
    // The vendor fills the frame's record in place; a refusal clears it.
    frame.m_Info = FrameInfo{};
    frame.m_Info.version = kFrameInfoVersion;
    frame.m_Info.frame = kInvalidPlatformHandle;
    // The parameters are rebuilt for each begin; the pointer refers to this thread's own record,
    // which the next build overwrites.
    result = api->MLGraphicsBeginFrameEx(client.m_Handle, BuildFrameParameters(), &frame.m_Info);
    if (result != kPlatformOk) {
        frame.Clear();
        return false;
    }
    // The owner is a plain pointer through which PassTextureId reaches the textures, so the client
    // must outlive the frame or the frame must be cleared first.
    frame.m_Owner = &client;
    return true;
}

// Checks client, frame, renderer and pass mode in that order, and each refusal logs its own
// reason. The frame stays valid whatever the result, so the other eye and EndFrame can still
// follow.
bool EndEye(GraphicsClient& client, GraphicsFrame& frame, uint32_t eye) {
    if (!client.HasHandle() || !client.m_Api) {
        Log(kLogError, "[XR::Display] graphics::end_eye failed because the client isn't valid\n");
        return false;
    }
    if (!frame.Valid()) {
        Log(kLogError, "[XR::Display] graphics::end_eye failed because the frame isn't valid\n");
        return false;
    }
    const uint32_t renderer = CurrentRenderer();
    if (IsOpenGLRenderer(renderer)) {
        // A new frame has pass mode 0, which lands in the default case, so SetPassMode must be
        // called before the first eye is ended.
        switch (frame.m_PassMode) {
            case kPassModeSignalOnly: return Signal(client, frame, eye);
            case kPassModeBlit:
                // The copy has to be issued before the signal, which marks the eye's rendering as
                // finished. A failed copy returns without signalling.
                if (!BlitEye(client, frame, eye)) {
                    Log(kLogError,
                        "[XR::Display] graphics::end_eye failed to blit to the ml eye texture\n");
                    return false;
                }
                return Signal(client, frame, eye);
            default: Log(kLogError, "unexpected number of render passes!\n"); return false;
        }
    }
    // Renderer 21 gets its own message, but like the other renderers outside the OpenGL family it
    // ends with false and no vendor call.
    if (renderer == 21) {
        Log(kLogError, "TODO :: Implement SignalSyncObject for Vulkan!\n");
        return false;
    }
    Log(kLogError, "Graphics API %d is not natively implemented for MagicLeap!\n", renderer);
    return false;
}

bool EndFrame(GraphicsClient& client, GraphicsFrame& frame) {
    if (!client.HasHandle() || !client.m_Api) {
        Log(kLogError, "[XR::Display] graphics::end_frame failed because the client isn't valid\n");
        return false;
    }
    if (!frame.Valid()) {
        Log(kLogError, "[XR::Display] graphics::end_frame failed because the frame isn't valid\n");
        return false;
    }
    const PlatformResult result =
        client.m_Api->MLGraphicsEndFrame(client.m_Handle, frame.m_Info.frame);
    // Cleared whether or not the vendor accepted the end, so a frame is handed back once and a
    // second EndFrame stops at the Valid() check. The result is kept beforehand because clearing
    // also wipes the handle.
    frame.Clear();
    return result == kPlatformOk;
}

// This is the vendor's count, not limited to 2, so a caller that indexes by it needs its own
// bound, as FinishFrame has. A cleared frame gives 0.
uint32_t CameraCount(const GraphicsFrame& frame) { return frame.m_Info.cameraCount; }

// An id the frame does not hold gives the identity pose, so callers cannot tell a missing camera
// from one at the origin.
Pose EyePose(const GraphicsFrame& frame, uint32_t cameraId) {
    if (const FrameCamera* camera = FindCamera(frame.m_Info, cameraId)) {
        return perception::ToHostPose(camera->transform);
    }
    return perception::kIdentityPose;
}

HostProjection EyeProjection(const GraphicsFrame& frame, uint32_t cameraId) {
    HostProjection projection{1, {}};
    if (const FrameCamera* camera = FindCamera(frame.m_Info, cameraId)) {
        // Copied element by element in the same order, so the matrix stays column-major.
        for (int i = 0; i < 16; ++i) projection.matrix[i] = camera->projection[i];
        return projection;
    }
    // Steps through 0, 5, 10 and 15, the diagonal of a 4x4 matrix; the rest is already zero, which
    // leaves the identity.
    for (int i = 0; i < 16; i += 5) projection.matrix[i] = 1.0f;
    return projection;
}

// `*id` is left unwritten for a frame without an owner, an unknown pass mode, or a blit pass of 2
// or more, so the caller should set it beforehand. Signal-only mode ignores `pass`, since both
// eyes share one layered texture.
void PassTextureId(GraphicsFrame& frame, uint32_t pass, uint32_t* id) {
    if (frame.m_Owner == nullptr || id == nullptr) return;
    RenderTextureSet& textures = frame.m_Owner->m_Textures;
    if (frame.m_PassMode == kPassModeSignalOnly) {
        // An unknown handle gives id 0 and is not remembered: the map holds
        // only textures the host made, which ReleaseRenderTextures gives back.
        const auto found = textures.m_BufferTextures.find(frame.m_Info.colorTexture);
        *id = found != textures.m_BufferTextures.end() ? found->second : 0;
    } else if (frame.m_PassMode == kPassModeBlit && pass < 2) {
        *id = textures.m_EyeTextureIds[pass];
    }
}

}  // namespace veyra::display::graphics
