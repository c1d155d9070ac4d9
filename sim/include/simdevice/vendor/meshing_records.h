// Records of the simulated meshing client: settings, the requested volume,
// block ids, the mesh-info result with its block entries, mesh requests and
// the mesh result with its block meshes.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace simdevice::vendor {

// Bit 0 of `flags`: blocks come as point clouds. The two values pass through.
inline constexpr uint32_t kMeshingFlagPointCloud = 1u << 0;

struct MeshingSettings {
    uint32_t flags;
    uint32_t value1;
    uint32_t value2;
};
static_assert(sizeof(MeshingSettings) == 12);
static_assert(offsetof(MeshingSettings, flags) == 0);
static_assert(offsetof(MeshingSettings, value1) == 4);
static_assert(offsetof(MeshingSettings, value2) == 8);

// Right-handed, as the device measures.
struct MeshingBounds {
    float center[3];
    float rotation[4];  // x, y, z, w
    float extents[3];
};
static_assert(sizeof(MeshingBounds) == 40);
static_assert(offsetof(MeshingBounds, center) == 0);
static_assert(offsetof(MeshingBounds, rotation) == 12);
static_assert(offsetof(MeshingBounds, extents) == 28);

// A block's id, ordered by the first half, then the second.
struct MeshId {
    uint64_t first;
    uint64_t second;

    friend bool operator==(const MeshId& a, const MeshId& b) {
        return a.first == b.first && a.second == b.second;
    }
    friend bool operator<(const MeshId& a, const MeshId& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};
static_assert(sizeof(MeshId) == 16);
static_assert(offsetof(MeshId, first) == 0);
static_assert(offsetof(MeshId, second) == 8);

// BlockInfo::state.
enum BlockInfoState : uint32_t {
    kBlockNew = 0,
    kBlockUpdated = 1,
    kBlockDeleted = 2,
    kBlockUnchanged = 3,
};

struct BlockInfo {
    MeshId id;
    uint8_t unread16[48];
    uint32_t state;
    uint8_t unread68[4];
};
static_assert(sizeof(BlockInfo) == 72);
static_assert(offsetof(BlockInfo, id) == 0);
static_assert(offsetof(BlockInfo, state) == 64);

// A 64-byte area the caller zeroes; the device writes the count and the
// entries, which live until the request is freed.
struct MeshInfoResult {
    uint8_t unwritten0[8];
    uint32_t count;
    uint8_t unwritten12[4];
    const BlockInfo* entries;
    uint8_t unwritten24[40];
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
static_assert(offsetof(BlockRequest, id) == 0);
static_assert(offsetof(BlockRequest, levelOfDetail) == 16);
static_assert(offsetof(BlockRequest, zero) == 20);

struct MeshRequest {
    uint32_t count;
    uint32_t zero;
    const BlockRequest* entries;
};
static_assert(sizeof(MeshRequest) == 16);
static_assert(offsetof(MeshRequest, count) == 0);
static_assert(offsetof(MeshRequest, zero) == 4);
static_assert(offsetof(MeshRequest, entries) == 8);

// Bits of the low byte of BlockMesh::flags.
inline constexpr uint8_t kBlockMeshPointCloud = 1u << 0;
inline constexpr uint8_t kBlockMeshHasNormals = 1u << 1;

struct BlockMesh {
    uint8_t unread0[8];
    MeshId id;
    uint8_t unread24[4];
    uint32_t flags;
    uint16_t indexCount;
    uint8_t unread34[2];
    int32_t vertexCount;
    const float* vertices;  // 3 floats each
    const uint16_t* indices;
    const float* normals;     // 3 floats each
    const float* confidence;  // one per vertex, or null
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

// Zeroed by the caller; the entries live until the request is freed.
struct MeshResult {
    uint8_t unwritten0[16];
    uint32_t count;
    uint8_t unwritten20[4];
    const BlockMesh* entries;
};
static_assert(sizeof(MeshResult) == 32);
static_assert(offsetof(MeshResult, count) == 16);
static_assert(offsetof(MeshResult, entries) == 24);

}  // namespace simdevice::vendor
