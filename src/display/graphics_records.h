// The vendor graphics service's records, as the graphics client passes them
// to ml_graphics. Plain little-endian layouts; only the named fields are read
// or written, the rest is reserved.
//
// Threads: filled and read by the thread that owns the graphics client.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_types.h"

struct GraphicsClientOptions {
    uint32_t options;
    uint32_t colorFormat;
    uint32_t depthFormat;
};
static_assert(sizeof(GraphicsClientOptions) == 12);
static_assert(offsetof(GraphicsClientOptions, colorFormat) == 4);
static_assert(offsetof(GraphicsClientOptions, depthFormat) == 8);

struct RenderTarget {
    uint32_t width;
    uint32_t height;
    uint64_t texture;  // native texture handle
    uint8_t reserved[8];
};
static_assert(sizeof(RenderTarget) == 24);

struct RenderTargetBuffer {
    RenderTarget color;
    RenderTarget depth;
};
static_assert(sizeof(RenderTargetBuffer) == 48);
static_assert(offsetof(RenderTargetBuffer, color) + offsetof(RenderTarget, height) == 4);
static_assert(offsetof(RenderTargetBuffer, color) + offsetof(RenderTarget, texture) == 8);
static_assert(offsetof(RenderTargetBuffer, depth) + offsetof(RenderTarget, texture) == 32);

inline constexpr uint32_t kRenderTargetBufferCount = 3;

struct RenderTargetsInfo {
    float minNearClip;
    float maxFarClip;
    uint32_t count;
    uint32_t reserved;
    RenderTargetBuffer buffers[kRenderTargetBufferCount];
};
static_assert(sizeof(RenderTargetsInfo) == 160);
static_assert(offsetof(RenderTargetsInfo, maxFarClip) == 4);
static_assert(offsetof(RenderTargetsInfo, count) == 8);
static_assert(offsetof(RenderTargetsInfo, buffers) == 16);

struct ClipExtentsParams {
    uint32_t version;  // 1
};
static_assert(sizeof(ClipExtentsParams) == 4);

// One view's extents: a projection and the camera's transform.
struct ClipExtentsEntry {
    uint32_t cameraId;
    float projection[16];  // column-major
    PlatformTransform transform;
};
static_assert(sizeof(ClipExtentsEntry) == 96);
static_assert(offsetof(ClipExtentsEntry, projection) == 4);
static_assert(offsetof(ClipExtentsEntry, transform) == 68);

// Entries: the combined extents of both eyes, camera 0, camera 1.
struct ClipExtents {
    uint32_t version;  // 1
    uint32_t count;
    ClipExtentsEntry entries[3];
};
static_assert(sizeof(ClipExtents) == 296);
static_assert(offsetof(ClipExtents, count) == 4);
static_assert(offsetof(ClipExtents, entries) == 8);
static_assert(offsetof(ClipExtents, entries) + 2 * sizeof(ClipExtentsEntry) == 200);

struct LegacyClipExtents {
    uint32_t count;  // cameras, at most 2
    ClipExtentsEntry combined;
    ClipExtentsEntry cameras[2];
};
static_assert(sizeof(LegacyClipExtents) == 292);
static_assert(offsetof(LegacyClipExtents, combined) == 4);
static_assert(offsetof(LegacyClipExtents, cameras) == 100);

struct FrameParameters {
    uint32_t version;  // 2
    float nearClip;
    float farClip;
    float focusDistance;
    float stabilizationDistance;
    float surfaceScale;
    uint8_t flags;  // always 0
    uint8_t protectedSurface;
    uint8_t padding[2];
    uint32_t last;  // always 0
};
static_assert(sizeof(FrameParameters) == 32);
static_assert(offsetof(FrameParameters, nearClip) == 4);
static_assert(offsetof(FrameParameters, farClip) == 8);
static_assert(offsetof(FrameParameters, focusDistance) == 12);
static_assert(offsetof(FrameParameters, stabilizationDistance) == 16);
static_assert(offsetof(FrameParameters, surfaceScale) == 20);
static_assert(offsetof(FrameParameters, flags) == 24);
static_assert(offsetof(FrameParameters, protectedSurface) == 25);
static_assert(offsetof(FrameParameters, last) == 28);

struct FrameCamera {
    uint8_t reserved[16];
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
    uint32_t reserved0;
    PlatformHandle frame;
    uint64_t colorTexture;   // the frame's layered eye texture
    uint64_t secondTexture;  // reported by the legacy interface only
    uint8_t reserved1[24];
    uint32_t cameraCount;  // at most 2
    uint32_t reserved2;
    FrameCamera cameras[2];
};
static_assert(sizeof(FrameInfo) == 304);
static_assert(offsetof(FrameInfo, frame) == 8);
static_assert(offsetof(FrameInfo, colorTexture) == 16);
static_assert(offsetof(FrameInfo, secondTexture) == 24);
static_assert(offsetof(FrameInfo, cameraCount) == 56);
static_assert(offsetof(FrameInfo, cameras) == 64);

// The client's performance figures, passed through to the scripting layer
// unchanged.
struct PerformanceInfo {
    uint64_t values[7];
};
static_assert(sizeof(PerformanceInfo) == 56);
