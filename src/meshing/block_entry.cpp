#include "meshing/block_entry.h"

#include <cstring>

#include "meshing/meshing_vendor_records.h"

namespace {

// Right-handed vendor positions to the host's left-handed ones: z negated.
void CopyConverted(const float* from, Vec3f* to, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        to[i].x = from[3 * i];
        to[i].y = from[3 * i + 1];
        to[i].z = -from[3 * i + 2];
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

void CopyBlockMesh(const BlockMesh& mesh, BlockEntry& entry) {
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
    entry.hasData = 1;
    entry.changed = 1;
}
