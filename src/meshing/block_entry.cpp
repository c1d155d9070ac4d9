#include "meshing/block_entry.h"

#include <cstring>

#include "meshing/meshing_vendor_records.h"

namespace veyra::meshing {

namespace {

// Right-handed vendor positions to the host's left-handed ones: z negated.
// Four vertices (six 64-bit words: x0 y0 | z0 x1 | y1 z1 | ...) at a time,
// flipping the sign bits of the z components as the words move, so the copy
// runs close to memcpy speed. The words stay separate locals: packed into an
// array the compiler round-trips them through the stack.
void CopyConverted(const float* from, Vec3f* to, size_t count) {
    static constexpr uint64_t kLowSign = 0x0000000080000000ull;
    static constexpr uint64_t kHighSign = 0x8000000000000000ull;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(from);
    unsigned char* out = reinterpret_cast<unsigned char*>(to);
    size_t i = 0;
    for (; i + 4 <= count; i += 4, in += 48, out += 48) {
        uint64_t w0, w1, w2, w3, w4, w5;  // separate words: no round trip through memory
        std::memcpy(&w0, in, 8);
        std::memcpy(&w1, in + 8, 8);
        std::memcpy(&w2, in + 16, 8);
        std::memcpy(&w3, in + 24, 8);
        std::memcpy(&w4, in + 32, 8);
        std::memcpy(&w5, in + 40, 8);
        w1 ^= kLowSign;
        w2 ^= kHighSign;
        w4 ^= kLowSign;
        w5 ^= kHighSign;
        std::memcpy(out, &w0, 8);
        std::memcpy(out + 8, &w1, 8);
        std::memcpy(out + 16, &w2, 8);
        std::memcpy(out + 24, &w3, 8);
        std::memcpy(out + 32, &w4, 8);
        std::memcpy(out + 40, &w5, 8);
    }
    for (; i < count; ++i, in += 12, out += 12) {
        float vertex[3];
        std::memcpy(vertex, in, sizeof vertex);
        vertex[2] = -vertex[2];
        std::memcpy(out, vertex, sizeof vertex);
    }
}

void CopyArrays(const BlockMesh& mesh, BlockEntry& entry) {
    const size_t count = static_cast<size_t>(mesh.vertexCount);
    const uint8_t flags = static_cast<uint8_t>(mesh.flags);

    entry.vertices.ResizeForOverwrite(count);
    entry.confidence.ResizeForOverwrite(count);
    if (count != 0) {
        CopyConverted(mesh.vertices, entry.vertices.Data(), count);
        if (mesh.confidence != nullptr) {
            std::memcpy(entry.confidence.Data(), mesh.confidence, count * sizeof(float));
        } else {
            std::memset(entry.confidence.Data(), 0, count * sizeof(float));
        }
    }

    if ((flags & kBlockMeshHasNormals) != 0 && (mesh.normals != nullptr || count == 0)) {
        entry.normals.ResizeForOverwrite(count);
        if (count != 0) CopyConverted(mesh.normals, entry.normals.Data(), count);
    } else {
        entry.normals.Clear();
    }

    if ((flags & kBlockMeshPointCloud) != 0) {
        entry.pointCloud = 1;
        entry.indices.ResizeForOverwrite(count);
        for (size_t i = 0; i < count; ++i) entry.indices[i] = static_cast<uint16_t>(i);
    } else {
        entry.pointCloud = 0;
        entry.indices.ResizeForOverwrite(mesh.indexCount);
        if (mesh.indexCount != 0) {
            std::memcpy(entry.indices.Data(), mesh.indices, mesh.indexCount * sizeof(uint16_t));
        }
    }
}

}  // namespace

BlockMeshFault CheckBlockMesh(const BlockMesh& mesh) {
    if (mesh.vertexCount < 0) return kNegativeVertexCount;
    if (mesh.vertexCount > 0 && mesh.vertices == nullptr) return kNullVertices;
    if ((mesh.flags & kBlockMeshPointCloud) != 0) {
        return mesh.vertexCount > kMaxPointCloudVertices ? kPointCloudTooLarge : kBlockMeshValid;
    }
    if (mesh.indexCount == 0) return kBlockMeshValid;
    if (mesh.indices == nullptr) return kNullIndices;
    uint16_t highest = 0;
    for (uint16_t i = 0; i < mesh.indexCount; ++i) {
        highest = mesh.indices[i] > highest ? mesh.indices[i] : highest;
    }
    return highest >= mesh.vertexCount ? kIndexOutOfRange : kBlockMeshValid;
}

// Out of memory part-way through leaves arrays of different lengths, which
// would make the host read past the shorter ones: the block is emptied and
// has no data until its next result.
void CopyBlockMesh(const BlockMesh& mesh, BlockEntry& entry) {
    try {
        CopyArrays(mesh, entry);
    } catch (...) {
        entry.vertices.Clear();
        entry.normals.Clear();
        entry.indices.Clear();
        entry.confidence.Clear();
        entry.hasData = 0;
        entry.changed = 0;
        throw;
    }
    entry.hasData = 1;
    entry.changed = 1;
}

}  // namespace veyra::meshing
