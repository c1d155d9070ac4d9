// Records the display provider exchanges with the host's display interface:
// the graphics-thread callback record, the frame hints the host gives, the
// frame description the provider fills, and the texture and projection
// records of the host's texture entries. Plain little-endian layouts.
//
// Threads: filled and read on the host's graphics thread (the start record,
// hints and frame description within one callback).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pose.h"

struct GraphicsThreadStartRecord;
struct FrameHints;
struct NextFrameDesc;

// Handed to RegisterGraphicsThreadProvider; every callback gets the host's
// subsystem handle and `userData` first.
struct GraphicsThreadProvider {
    void* userData;
    int32_t (*StartOnGraphicsThread)(uint64_t handle, void* userData,
                                     GraphicsThreadStartRecord* record);
    int32_t (*SubmitFrame)(uint64_t handle, void* userData);
    int32_t (*PrepareNextFrame)(uint64_t handle, void* userData, const FrameHints* hints,
                                NextFrameDesc* next);
    int32_t (*StopOnGraphicsThread)(uint64_t handle, void* userData);
    void* reserved;  // always null
};
static_assert(sizeof(GraphicsThreadProvider) == 48);
static_assert(offsetof(GraphicsThreadProvider, StartOnGraphicsThread) == 8);
static_assert(offsetof(GraphicsThreadProvider, SubmitFrame) == 16);
static_assert(offsetof(GraphicsThreadProvider, PrepareNextFrame) == 24);
static_assert(offsetof(GraphicsThreadProvider, StopOnGraphicsThread) == 32);
static_assert(offsetof(GraphicsThreadProvider, reserved) == 40);

struct GraphicsThreadStartRecord {
    uint8_t singlePassUnavailable;  // 0: the host may render both eyes in one pass
    uint8_t byte1;
    uint8_t byte2;
    uint8_t reserved;
};
static_assert(sizeof(GraphicsThreadStartRecord) == 4);
static_assert(offsetof(GraphicsThreadStartRecord, byte1) == 1);
static_assert(offsetof(GraphicsThreadStartRecord, byte2) == 2);

// Change bits of FrameHints::changes.
enum FrameHintChange : uint64_t {
    kSinglePassChanged = 1u << 0,
    kRectangleChanged = 1u << 1,  // the rectangle and with it the surface scale
};

struct FrameHints {
    uint8_t singlePass;
    uint8_t reserved0[3];
    float rectangle[4];  // rectangle[2] is the surface scale
    float nearClip;
    float farClip;
    uint8_t reserved1[52];
    uint64_t changes;
};
static_assert(sizeof(FrameHints) == 88);
static_assert(offsetof(FrameHints, singlePass) == 0);
static_assert(offsetof(FrameHints, rectangle) == 4);
static_assert(offsetof(FrameHints, rectangle) + 2 * sizeof(float) == 12);
static_assert(offsetof(FrameHints, nearClip) == 20);
static_assert(offsetof(FrameHints, farClip) == 24);
static_assert(offsetof(FrameHints, changes) == 80);

// kind 1: `matrix` is a full projection matrix, column-major.
struct HostProjection {
    uint32_t kind;
    float matrix[16];
};
static_assert(sizeof(HostProjection) == 68);
static_assert(offsetof(HostProjection, matrix) == 4);

struct RenderParams {
    Pose pose;
    HostProjection projection;
    uint8_t hostBytes[4];  // left as the host gave them
    uint32_t textureArraySlice;
    float rectangle[4];
};
static_assert(sizeof(RenderParams) == 120);
static_assert(offsetof(RenderParams, projection) == 28);
static_assert(offsetof(RenderParams, hostBytes) == 96);
static_assert(offsetof(RenderParams, textureArraySlice) == 100);
static_assert(offsetof(RenderParams, rectangle) == 104);

struct RenderPass {
    uint32_t textureId;
    uint32_t cullingPassIndex;
    RenderParams params[2];
    uint32_t paramsCount;
};
static_assert(sizeof(RenderPass) == 252);
static_assert(offsetof(RenderPass, cullingPassIndex) == 4);
static_assert(offsetof(RenderPass, params) == 8);
static_assert(offsetof(RenderPass, params) + sizeof(RenderParams) == 128);
static_assert(offsetof(RenderPass, paramsCount) == 248);

struct CullingPass {
    Pose pose;
    HostProjection projection;
    float separation;
};
static_assert(sizeof(CullingPass) == 100);
static_assert(offsetof(CullingPass, projection) == 28);
static_assert(offsetof(CullingPass, separation) == 96);

struct NextFrameDesc {
    RenderPass renderPasses[4];
    CullingPass cullingPasses[4];
    uint32_t renderPassCount;
};
static_assert(sizeof(NextFrameDesc) == 1412);
static_assert(offsetof(NextFrameDesc, cullingPasses) == 1008);
static_assert(offsetof(NextFrameDesc, renderPassCount) == 1408);

// The host's texture descriptor; a zero handle asks the host to allocate.
struct HostTextureDesc {
    uint32_t colorFormat;
    uint32_t padding0;
    uint64_t color;  // native texture handle; a GL texture name in the low 32 bits
    uint32_t depthFormat;
    uint32_t padding1;
    uint64_t depth;
    uint32_t width;
    uint32_t height;
    uint32_t arrayLength;
    uint32_t flags;
};
static_assert(sizeof(HostTextureDesc) == 48);
static_assert(offsetof(HostTextureDesc, color) == 8);
static_assert(offsetof(HostTextureDesc, depthFormat) == 16);
static_assert(offsetof(HostTextureDesc, depth) == 24);
static_assert(offsetof(HostTextureDesc, width) == 32);
static_assert(offsetof(HostTextureDesc, height) == 36);
static_assert(offsetof(HostTextureDesc, arrayLength) == 40);
static_assert(offsetof(HostTextureDesc, flags) == 44);
