// Records of the simulated graphics service: client options, render
// targets, clip extents (both forms), frame parameters, the frame with its
// cameras, and the client's performance figures. Little-endian, packed as
// the offsets below say.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data, on the thread that owns the graphics client.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simdevice/vendor/conventions.h"

namespace simdevice::vendor {

struct GraphicsClientOptions {
    uint32_t options;
    uint32_t colorFormat;
    uint32_t depthFormat;
};
static_assert(sizeof(GraphicsClientOptions) == 12);
static_assert(offsetof(GraphicsClientOptions, options) == 0);
static_assert(offsetof(GraphicsClientOptions, colorFormat) == 4);
static_assert(offsetof(GraphicsClientOptions, depthFormat) == 8);

struct RenderTarget {
    uint32_t width;
    uint32_t height;
    uint64_t texture;
    uint8_t unread16[8];
};
static_assert(sizeof(RenderTarget) == 24);
static_assert(offsetof(RenderTarget, width) == 0);
static_assert(offsetof(RenderTarget, height) == 4);
static_assert(offsetof(RenderTarget, texture) == 8);

// One of the device's three layered buffers.
struct RenderTargetBuffer {
    RenderTarget color;
    RenderTarget depth;
};
static_assert(sizeof(RenderTargetBuffer) == 48);
static_assert(offsetof(RenderTargetBuffer, color) == 0);
static_assert(offsetof(RenderTargetBuffer, depth.texture) == 32);

inline constexpr uint32_t kRenderTargetBuffers = 3;

struct RenderTargetsInfo {
    float minNearClip;
    float maxFarClip;
    uint32_t count;
    uint8_t unread12[4];
    RenderTargetBuffer buffers[kRenderTargetBuffers];
};
static_assert(sizeof(RenderTargetsInfo) == 160);
static_assert(offsetof(RenderTargetsInfo, minNearClip) == 0);
static_assert(offsetof(RenderTargetsInfo, maxFarClip) == 4);
static_assert(offsetof(RenderTargetsInfo, count) == 8);
static_assert(offsetof(RenderTargetsInfo, buffers[0]) == 16);
static_assert(offsetof(RenderTargetsInfo, buffers[1]) == 64);
static_assert(offsetof(RenderTargetsInfo, buffers[2]) == 112);

struct ClipExtentsParams {
    uint32_t version;  // 1
};
static_assert(sizeof(ClipExtentsParams) == 4);

struct ClipExtentsEntry {
    uint32_t cameraId;
    float projection[16];  // column-major
    PlatformTransform transform;
};
static_assert(sizeof(ClipExtentsEntry) == 96);
static_assert(offsetof(ClipExtentsEntry, cameraId) == 0);
static_assert(offsetof(ClipExtentsEntry, projection) == 4);
static_assert(offsetof(ClipExtentsEntry, transform) == 68);

// The combined extents of both eyes, then camera 0 and camera 1.
struct ClipExtents {
    uint32_t version;  // 1
    uint32_t count;
    ClipExtentsEntry entries[3];
};
static_assert(sizeof(ClipExtents) == 296);
static_assert(offsetof(ClipExtents, version) == 0);
static_assert(offsetof(ClipExtents, count) == 4);
static_assert(offsetof(ClipExtents, entries[0]) == 8);
static_assert(offsetof(ClipExtents, entries[1]) == 104);
static_assert(offsetof(ClipExtents, entries[2]) == 200);

struct LegacyClipExtents {
    uint32_t count;  // cameras, at most 2
    ClipExtentsEntry combined;
    ClipExtentsEntry cameras[2];
};
static_assert(sizeof(LegacyClipExtents) == 292);
static_assert(offsetof(LegacyClipExtents, count) == 0);
static_assert(offsetof(LegacyClipExtents, combined) == 4);
static_assert(offsetof(LegacyClipExtents, cameras[0]) == 100);
static_assert(offsetof(LegacyClipExtents, cameras[1]) == 196);

struct FrameParameters {
    uint32_t version;  // 2
    float nearClip;
    float farClip;
    float focusDistance;
    float stabilizationDistance;
    float surfaceScale;
    uint8_t flagByte;
    uint8_t protectedSurface;
    uint8_t padding26[2];
    uint32_t lastField;
};
static_assert(sizeof(FrameParameters) == 32);
static_assert(offsetof(FrameParameters, version) == 0);
static_assert(offsetof(FrameParameters, nearClip) == 4);
static_assert(offsetof(FrameParameters, farClip) == 8);
static_assert(offsetof(FrameParameters, focusDistance) == 12);
static_assert(offsetof(FrameParameters, stabilizationDistance) == 16);
static_assert(offsetof(FrameParameters, surfaceScale) == 20);
static_assert(offsetof(FrameParameters, flagByte) == 24);
static_assert(offsetof(FrameParameters, protectedSurface) == 25);
static_assert(offsetof(FrameParameters, lastField) == 28);

struct FrameCamera {
    uint8_t unread0[16];
    PlatformHandle syncObject;
    float projection[16];  // column-major
    PlatformTransform transform;
    uint32_t id;  // 0: first eye, 1: second eye
};
static_assert(sizeof(FrameCamera) == 120);
static_assert(offsetof(FrameCamera, syncObject) == 16);
static_assert(offsetof(FrameCamera, projection) == 24);
static_assert(offsetof(FrameCamera, transform) == 88);
static_assert(offsetof(FrameCamera, id) == 116);

inline constexpr uint32_t kFrameInfoVersion = 2;

struct FrameInfo {
    uint32_t version;
    uint8_t unread4[4];
    PlatformHandle frame;
    uint64_t colorTexture;   // the frame's layered eye texture
    uint64_t secondTexture;  // reported by the legacy interface only
    uint8_t unread32[24];
    uint32_t cameraCount;  // at most 2
    uint8_t unread60[4];
    FrameCamera cameras[2];
};
static_assert(sizeof(FrameInfo) == 304);
static_assert(offsetof(FrameInfo, version) == 0);
static_assert(offsetof(FrameInfo, frame) == 8);
static_assert(offsetof(FrameInfo, colorTexture) == 16);
static_assert(offsetof(FrameInfo, secondTexture) == 24);
static_assert(offsetof(FrameInfo, cameraCount) == 56);
static_assert(offsetof(FrameInfo, cameras[0]) == 64);
static_assert(offsetof(FrameInfo, cameras[1]) == 184);

// The client's figures; the plug-in passes the 56 bytes through.
struct PerformanceInfo {
    uint64_t values[7];
};
static_assert(sizeof(PerformanceInfo) == 56);

}  // namespace simdevice::vendor
