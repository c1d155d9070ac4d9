// One block of the provider's block table, its data in the host convention,
// and the copy of a vendor block mesh into it.
//
// Threads: the table and its entries are guarded by the provider's lock.
#pragma once

#include <cstdint>
#include <map>

#include "core/host_meshing_records.h"
#include "core/vec3.h"
#include "meshing/block_array.h"

struct BlockMesh;

namespace veyra::meshing {

struct BlockEntry {
    BlockArray<Vec3f> vertices;    // host convention
    BlockArray<Vec3f> normals;     // empty when the block carries none
    BlockArray<uint16_t> indices;  // triangles, or 0, 1, 2, ... for a point cloud
    BlockArray<float> confidence;  // one per vertex
    double lastRequestTime = 0.0;  // steady-clock seconds; 0 if never requested
    uint8_t pending = 0;
    uint8_t changed = 0;
    uint8_t pointCloud = 0;
    uint8_t hasData = 0;
};

using BlockTable = std::map<MeshId, BlockEntry>;

// Most vertices a point cloud may carry: its indices are 16-bit.
inline constexpr int32_t kMaxPointCloudVertices = 65536;

// Why a vendor block mesh cannot be taken; kBlockMeshValid when it can.
enum BlockMeshFault : uint32_t {
    kBlockMeshValid = 0,
    kNegativeVertexCount,
    kNullVertices,
    kNullIndices,
    kPointCloudTooLarge,
    kIndexOutOfRange,
};

// Checks a vendor block mesh before anything of it is copied. Null normals
// with the normals flag set are no fault: the block is taken without normals.
BlockMeshFault CheckBlockMesh(const BlockMesh& mesh);

// Copies a checked block mesh into `entry`, converting positions and normals
// to the host convention (z negated) as it copies; sets hasData and changed.
// Out of memory: the entry is left empty without data, and bad_alloc passes.
void CopyBlockMesh(const BlockMesh& mesh, BlockEntry& entry);

}  // namespace veyra::meshing
