// The vendor meshing records the provider passes to and reads from the
// MeshingApi table (the settings: meshing_settings.h); layouts are the
// vendor's. Only the named fields are read or written; the rest is kept as
// reserved bytes. The device simulator fills the same records.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/host_meshing_records.h"
#include "meshing/meshing_settings.h"

// Volume in which mesh information is requested, right-handed.
struct MeshingBounds {
    float center[3];
    float rotation[4];  // x, y, z, w
    float extents[3];
};
static_assert(sizeof(MeshingBounds) == 40);
static_assert(offsetof(MeshingBounds, rotation) == 12 && offsetof(MeshingBounds, extents) == 28);

enum BlockInfoState : uint32_t {
    kBlockNew = 0,
    kBlockUpdated = 1,
    kBlockDeleted = 2,
    kBlockUnchanged = 3,
};

struct BlockInfo {
    MeshId id;
    uint8_t reserved[48];
    uint32_t state;  // BlockInfoState
    uint32_t reserved2;
};
static_assert(sizeof(BlockInfo) == 72);
static_assert(offsetof(BlockInfo, state) == 64);

// Filled by MLMeshingGetMeshInfoResult; a 64-byte area the caller zeroes.
struct MeshInfoResult {
    uint8_t reserved[8];
    uint32_t count;
    uint32_t reserved2;
    const BlockInfo* entries;
    uint8_t reserved3[40];
};
static_assert(sizeof(MeshInfoResult) == 64);
static_assert(offsetof(MeshInfoResult, count) == 8);
static_assert(offsetof(MeshInfoResult, entries) == 16);

struct BlockRequest {
    MeshId id;
    uint32_t levelOfDetail;
    uint32_t zero;
};
static_assert(sizeof(BlockRequest) == 24);
static_assert(offsetof(BlockRequest, levelOfDetail) == 16 && offsetof(BlockRequest, zero) == 20);

struct MeshRequest {
    uint32_t count;
    uint32_t zero;
    const BlockRequest* entries;
};
static_assert(sizeof(MeshRequest) == 16);
static_assert(offsetof(MeshRequest, zero) == 4 && offsetof(MeshRequest, entries) == 8);

inline constexpr uint8_t kBlockMeshPointCloud = 1u << 0;
inline constexpr uint8_t kBlockMeshHasNormals = 1u << 1;

struct BlockMesh {
    uint8_t reserved[8];
    MeshId id;
    uint32_t reserved2;
    uint32_t flags;  // low byte: kBlockMeshPointCloud, kBlockMeshHasNormals
    uint16_t indexCount;
    uint16_t reserved3;
    int32_t vertexCount;
    const float* vertices;  // 3 floats each
    const uint16_t* indices;
    const float* normals;     // 3 floats each
    const float* confidence;  // one per vertex; may be null
};
static_assert(sizeof(BlockMesh) == 72);
static_assert(offsetof(BlockMesh, id) == 8);
static_assert(offsetof(BlockMesh, flags) == 28);
static_assert(offsetof(BlockMesh, indexCount) == 32);
static_assert(offsetof(BlockMesh, vertexCount) == 36);
static_assert(offsetof(BlockMesh, vertices) == 40);
static_assert(offsetof(BlockMesh, indices) == 48);
static_assert(offsetof(BlockMesh, normals) == 56);
static_assert(offsetof(BlockMesh, confidence) == 64);

// Zero-filled before MLMeshingGetMeshResult.
struct MeshResult {
    uint8_t reserved[16];
    uint32_t count;
    uint32_t reserved2;
    const BlockMesh* entries;
};
static_assert(sizeof(MeshResult) == 32);
static_assert(offsetof(MeshResult, count) == 16);
static_assert(offsetof(MeshResult, entries) == 24);
