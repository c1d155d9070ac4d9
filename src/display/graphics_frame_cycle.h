// The graphics client's operations: creation and release, the host textures,
// and the per-frame cycle (begin, end each eye, end), with the camera
// look-ups of a begun frame. Cameras are found by id, never by position.
//
// Threads: the thread that owns the client (see graphics_client.h).
#pragma once

#include <cstdint>

#include "core/host_display_records.h"
#include "core/pose.h"
#include "display/graphics_client.h"

// The frame path's operations live in the display's namespace `graphics`
// (veyra::display::graphics), the name its log lines carry
// ("graphics::end_eye").
namespace veyra::display::graphics {

// OpenGL family: 8, 11 and 17.
bool IsOpenGLRenderer(uint32_t renderer);
// The host's renderer id; 0 (no renderer served) without HostGraphics.
uint32_t CurrentRenderer();
// Depth format code for depthPrecision: 0 -> 5, 1 -> 7, else logged and 0.
GraphicsClientOptions ClientOptionsFromDepthPrecision();

bool CreateGraphicsClient(uint32_t renderer, const GraphicsClientOptions* options,
                          GraphicsClient& client);
void ReleaseGraphicsClient(GraphicsClient& client);

bool SetupRenderTextures(GraphicsClient& client, const RenderTargetsInfo* info);
void ReleaseRenderTextures(RenderTextureSet& set);

bool TryAcquireFrame(GraphicsClient& client, GraphicsFrame& frame, PlatformResult& result);
bool EndEye(GraphicsClient& client, GraphicsFrame& frame, uint32_t eye);
bool EndFrame(GraphicsClient& client, GraphicsFrame& frame);
// Host eye texture of `eye` into layer `eye` of the frame's colour texture.
bool BlitEye(GraphicsClient& client, GraphicsFrame& frame, uint32_t eye);

uint32_t CameraCount(const GraphicsFrame& frame);
Pose EyePose(const GraphicsFrame& frame, uint32_t cameraId);
HostProjection EyeProjection(const GraphicsFrame& frame, uint32_t cameraId);
// The host texture a render pass draws into: in single-pass mode the one
// registered for the frame's colour handle (0 for a handle never
// registered), in two-pass mode the eye's own.
void PassTextureId(GraphicsFrame& frame, uint32_t pass, uint32_t* id);

}  // namespace veyra::display::graphics
