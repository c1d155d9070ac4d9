// Records the legacy graphics exports hand to the scripting layer. Poses are
// in the host's convention (position x, y, -z; rotation x, y, -z, -w).
//
// Threads: filled on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct LegacyCameraEntry {
    float projection[16];  // column-major, as the vendor gave it
    float position[3];
    float rotation[4];
    uint32_t cameraId;
};
static_assert(sizeof(LegacyCameraEntry) == 96);
static_assert(offsetof(LegacyCameraEntry, position) == 64);
static_assert(offsetof(LegacyCameraEntry, rotation) == 76);
static_assert(offsetof(LegacyCameraEntry, cameraId) == 92);

struct LegacyFrameInfo {
    uint64_t colorTexture;
    uint64_t secondTexture;
    uint32_t cameraCount;
    LegacyCameraEntry cameras[2];
    uint8_t acquired;
};
static_assert(sizeof(LegacyFrameInfo) == 216);
static_assert(offsetof(LegacyFrameInfo, secondTexture) == 8);
static_assert(offsetof(LegacyFrameInfo, cameraCount) == 16);
static_assert(offsetof(LegacyFrameInfo, cameras) == 20);
static_assert(offsetof(LegacyFrameInfo, acquired) == 212);

struct LegacyCullingExtents {
    uint32_t count;
    LegacyCameraEntry combined;
    LegacyCameraEntry cameras[2];
};
static_assert(sizeof(LegacyCullingExtents) == 292);
static_assert(offsetof(LegacyCullingExtents, combined) == 4);
static_assert(offsetof(LegacyCullingExtents, cameras) == 100);

struct LegacyRenderInfo {
    float minNearClip;
    float maxFarClip;
    uint32_t targetCount;  // RenderTargetsInfo offset 8
    uint32_t width;        // buffer 0's colour target
    uint32_t height;
    uint32_t layout;  // always 1
};
static_assert(sizeof(LegacyRenderInfo) == 24);
static_assert(offsetof(LegacyRenderInfo, targetCount) == 8);
static_assert(offsetof(LegacyRenderInfo, width) == 12);
static_assert(offsetof(LegacyRenderInfo, height) == 16);
static_assert(offsetof(LegacyRenderInfo, layout) == 20);
