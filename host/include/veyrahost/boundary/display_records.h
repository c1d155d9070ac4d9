// What the engine's display side exchanges with the display provider: the
// graphics-thread callback record the provider registers, the start record,
// the frame hints the engine gives and the frame description the provider
// fills, and the texture and projection records of the texture entries.
// Little-endian, packed as the offsets below say.
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: the engine's graphics thread, within one callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veyrahost/boundary/interfaces.h"
#include "veyrahost/boundary/pose.h"

namespace veyrahost {

struct GraphicsThreadStartRecord;
struct FrameHints;
struct NextFrameDesc;

// Every callback gets the subsystem handle and `userData` first; 0 success.
struct GraphicsThreadProvider {
    void* userData;
    int32_t (*StartOnGraphicsThread)(uint64_t handle, void* userData,
                                     GraphicsThreadStartRecord* record);
    int32_t (*SubmitFrame)(uint64_t handle, void* userData);
    int32_t (*PrepareNextFrame)(uint64_t handle, void* userData, const FrameHints* hints,
                                NextFrameDesc* next);
    int32_t (*StopOnGraphicsThread)(uint64_t handle, void* userData);
    void* unused5;  // the provider leaves it null
};
static_assert(sizeof(GraphicsThreadProvider) == 6 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, userData) == 0 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, StartOnGraphicsThread) == 1 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, SubmitFrame) == 2 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, PrepareNextFrame) == 3 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, StopOnGraphicsThread) == 4 * kEntrySize);
static_assert(offsetof(GraphicsThreadProvider, unused5) == 5 * kEntrySize);

// The provider writes the first three bytes; the fourth is the engine's.
struct GraphicsThreadStartRecord {
    uint8_t singlePassUnavailable;  // 0: both eyes may be rendered in one pass
    uint8_t byte1;
    uint8_t byte2;
    uint8_t engineByte3;
};
static_assert(sizeof(GraphicsThreadStartRecord) == 4);
static_assert(offsetof(GraphicsThreadStartRecord, singlePassUnavailable) == 0);
static_assert(offsetof(GraphicsThreadStartRecord, byte1) == 1);
static_assert(offsetof(GraphicsThreadStartRecord, byte2) == 2);

// Bits of FrameHints::changes.
inline constexpr uint64_t kSinglePassChanged = 1ull << 0;
inline constexpr uint64_t kRectangleChanged = 1ull << 1;  // the rectangle and the surface scale

struct FrameHints {
    uint8_t singlePass;
    uint8_t engine1[3];
    float rectangle[4];  // rectangle[2] doubles as the surface scale
    float nearClip;
    float farClip;
    uint8_t engine28[52];
    uint64_t changes;
};
static_assert(sizeof(FrameHints) == 88);
static_assert(offsetof(FrameHints, singlePass) == 0);
static_assert(offsetof(FrameHints, rectangle) == 4);
static_assert(offsetof(FrameHints, rectangle[2]) == 12);
static_assert(offsetof(FrameHints, nearClip) == 20);
static_assert(offsetof(FrameHints, farClip) == 24);
static_assert(offsetof(FrameHints, changes) == 80);

// Kind 1: `matrix` is a full projection matrix, column-major.
struct HostProjection {
    uint32_t kind;
    float matrix[16];
};
static_assert(sizeof(HostProjection) == 68);
static_assert(offsetof(HostProjection, kind) == 0);
static_assert(offsetof(HostProjection, matrix) == 4);

struct RenderParams {
    Pose pose;
    HostProjection projection;
    uint8_t engine96[4];  // the provider leaves them as the engine gave them
    uint32_t textureArraySlice;
    float rectangle[4];
};
static_assert(sizeof(RenderParams) == 120);
static_assert(offsetof(RenderParams, pose) == 0);
static_assert(offsetof(RenderParams, projection) == 28);
static_assert(offsetof(RenderParams, engine96) == 96);
static_assert(offsetof(RenderParams, textureArraySlice) == 100);
static_assert(offsetof(RenderParams, rectangle) == 104);

struct RenderPass {
    uint32_t textureId;
    uint32_t cullingPassIndex;
    RenderParams params[2];
    uint32_t paramsCount;
};
static_assert(sizeof(RenderPass) == 252);
static_assert(offsetof(RenderPass, textureId) == 0);
static_assert(offsetof(RenderPass, cullingPassIndex) == 4);
static_assert(offsetof(RenderPass, params[0]) == 8);
static_assert(offsetof(RenderPass, params[1]) == 128);
static_assert(offsetof(RenderPass, paramsCount) == 248);

struct CullingPass {
    Pose pose;
    HostProjection projection;
    float separation;
};
static_assert(sizeof(CullingPass) == 100);
static_assert(offsetof(CullingPass, pose) == 0);
static_assert(offsetof(CullingPass, projection) == 28);
static_assert(offsetof(CullingPass, separation) == 96);

inline constexpr uint32_t kMaxRenderPasses = 4;

struct NextFrameDesc {
    RenderPass renderPasses[kMaxRenderPasses];
    CullingPass cullingPasses[4];
    uint32_t renderPassCount;
};
static_assert(sizeof(NextFrameDesc) == 1412);
static_assert(offsetof(NextFrameDesc, renderPasses[1]) == 252);
static_assert(offsetof(NextFrameDesc, cullingPasses[0]) == 1008);
static_assert(offsetof(NextFrameDesc, cullingPasses[1]) == 1108);
static_assert(offsetof(NextFrameDesc, renderPassCount) == 1408);

// A colour or depth handle of 0 asks the engine to allocate the texture; a
// GL texture's name is the handle's low 32 bits.
struct HostTextureDesc {
    uint32_t colorFormat;
    uint32_t padding4;  // zero
    uint64_t color;
    uint32_t depthFormat;
    uint32_t padding20;  // zero
    uint64_t depth;
    uint32_t width;
    uint32_t height;
    uint32_t arrayLength;
    uint32_t flags;
};
static_assert(sizeof(HostTextureDesc) == 48);
static_assert(offsetof(HostTextureDesc, colorFormat) == 0);
static_assert(offsetof(HostTextureDesc, color) == 8);
static_assert(offsetof(HostTextureDesc, depthFormat) == 16);
static_assert(offsetof(HostTextureDesc, depth) == 24);
static_assert(offsetof(HostTextureDesc, width) == 32);
static_assert(offsetof(HostTextureDesc, height) == 36);
static_assert(offsetof(HostTextureDesc, arrayLength) == 40);
static_assert(offsetof(HostTextureDesc, flags) == 44);

}  // namespace veyrahost
