// The results of the simulated meshing: the scan's mesh-info results and
// the requested blocks' meshes, with the injected faults.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshing_state.h"

namespace sim {

namespace {

// v rotated by the inverse of the unit quaternion q (x, y, z, w).
void InverseRotate(const float q[4], const float v[3], float out[3]) {
    // Negating x, y and z gives the conjugate, which is the inverse only at unit length. A quarter
    // turn about y, (0, 0.707, 0, 0.707), takes (1, 0, 0) to (0, 0, 1).
    const float x = -q[0], y = -q[1], z = -q[2], w = q[3];
    const float tx = 2 * (y * v[2] - z * v[1]);
    const float ty = 2 * (z * v[0] - x * v[2]);
    const float tz = 2 * (x * v[1] - y * v[0]);
    out[0] = v[0] + w * tx + (y * tz - z * ty);
    out[1] = v[1] + w * ty + (z * tx - x * tz);
    out[2] = v[2] + w * tz + (x * ty - y * tx);
}

// Only the block's centre is tested, in the box's own axes and against half the extents, edges
// included: an unrotated 2 m box at the origin takes a centre at 0.5 but not one at 1.5.
bool InBounds(const MeshingBounds& bounds, const RoomCell& cell) {
    float centre[3], offset[3], local[3];
    CellCentre(cell, centre);
    for (int a = 0; a < 3; ++a) offset[a] = centre[a] - bounds.center[a];
    float q[4];
    std::memcpy(q, bounds.rotation, sizeof q);
    const float norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A nearly zero quaternion, as in a zeroed record, cannot be normalised and counts as no
    // rotation.
    if (norm < 1e-6f) {
        q[0] = q[1] = q[2] = 0;
        q[3] = 1;
    } else {
        for (float& c : q) c /= norm;
    }
    InverseRotate(q, offset, local);
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(local[a]) > bounds.extents[a] * 0.5f) return false;
    }
    return true;
}

bool Seen(const Meshing& m, const RoomCell& cell, uint32_t step) {
    float centre[3];
    CellCentre(cell, centre);
    float d2 = 0;
    for (int a = 0; a < 3; ++a) {
        d2 += (centre[a] - m.scanOrigin[a]) * (centre[a] - m.scanOrigin[a]);
    }
    // With the default scan, step 1 reaches 1.5 m: block (0, 0, 0) at squared distance 1.5 is
    // within 2.25, while (1, 0, 0) at 3.5 waits for step 2.
    const float radius = m.scanStart + m.scanGrowth * float(step);
    return d2 <= radius * radius;
}

BlockInfo MakeInfo(const MeshId& id, uint32_t state) {
    BlockInfo info{};
    info.id = id;
    info.state = state;
    return info;
}

// Mesh faults damage the first block only, so the request must hold at least one mesh; the caller
// checks this.
void Spoil(uint32_t fault, Request& request) {
    if (fault == SIM_MESH_FAULT_NULL_ENTRIES) {
        request.nullEntries = true;
        return;
    }
    BlockGeometry& g = request.geometry[0];
    BlockMesh& mesh = request.meshes[0];
    switch (fault) {
        // The extra -1 keeps the count negative for an empty mesh too: 0 becomes -1, 9 becomes
        // -10.
        case SIM_MESH_FAULT_NEGATIVE_VERTEX_COUNT: mesh.vertexCount = -mesh.vertexCount - 1; break;
        case SIM_MESH_FAULT_NULL_VERTICES: mesh.vertices = nullptr; break;
        case SIM_MESH_FAULT_NULL_INDICES:
            // A point cloud has null indices anyway, so the mesh must claim to be triangles for
            // the null to be a fault.
            mesh.flags &= ~uint32_t{kBlockMeshPointCloud};
            mesh.indexCount = std::max<uint16_t>(mesh.indexCount, 3);
            mesh.indices = nullptr;
            break;
        case SIM_MESH_FAULT_NULL_NORMALS:
            mesh.flags |= kBlockMeshHasNormals;
            mesh.normals = nullptr;
            break;
        case SIM_MESH_FAULT_INDEX_OUT_OF_RANGE:
            mesh.flags &= ~uint32_t{kBlockMeshPointCloud};
            // The vertex count is one past the last valid index: 4 vertices give 0, 1, 4. The
            // pointer is taken again because assign may reallocate.
            g.indices.assign({0, 1, static_cast<uint16_t>(mesh.vertexCount)});
            mesh.indices = g.indices.data();
            mesh.indexCount = 3;
            break;
        case SIM_MESH_FAULT_OVERSIZED_POINT_CLOUD:
            // One vertex more than 16-bit indices can address. The arrays really have that length,
            // so reading up to the count stays inside them.
            g.vertices.assign(3 * 65537, 0.5f);
            g.normals.assign(3 * 65537, 0.0f);
            g.confidence.assign(65537, 0.5f);
            mesh.flags = kBlockMeshPointCloud | kBlockMeshHasNormals;
            mesh.vertexCount = 65537;
            mesh.indexCount = 0;
            mesh.vertices = g.vertices.data();
            mesh.normals = g.normals.data();
            mesh.confidence = g.confidence.data();
            mesh.indices = nullptr;
            break;
        default: break;
    }
}

}  // namespace

// One step of the scan, seen through the request's bounds.
void MakeInfoResult(Meshing& m, Request& request) {
    const uint32_t step = ++m.scanStep;
    // Rebuilt at each step: a block that leaves the bounds drops out, is reported deleted once,
    // and starts again as new at refinement 0 if it returns.
    std::map<MeshId, KnownBlock> stillKnown;
    m.inBounds = 0;
    for (const RoomCell& cell : m.room->cells) {
        if (!InBounds(request.bounds, cell)) continue;
        ++m.inBounds;
        if (!Seen(m, cell, step)) continue;
        const MeshId id = CellId(cell);
        auto found = m.known.find(id);
        if (found == m.known.end()) {
            stillKnown[id] = {step, 0, -1};
            request.infos.push_back(MakeInfo(id, kBlockNew));
            continue;
        }
        KnownBlock block = found->second;
        // A block first seen at step 1 stays at refinement 0 for step 2, reaches 1 at step 3 and 2
        // at step 5, then stays there.
        const uint32_t refinement =
            std::min(kFinalRefinement, (step - block.firstSeen) / kStepsPerRefinement);
        if (refinement > block.reported) {
            block.reported = refinement;
            request.infos.push_back(MakeInfo(id, kBlockUpdated));
        } else {
            request.infos.push_back(MakeInfo(id, kBlockUnchanged));
        }
        stillKnown[id] = block;
    }
    // Needs the old map, so it must run before the move below.
    for (const auto& [id, block] : m.known) {
        if (stillKnown.count(id) == 0) request.infos.push_back(MakeInfo(id, kBlockDeleted));
    }
    m.known = std::move(stillKnown);
    if (m.infoNullEntries) {
        request.nullEntries = true;
        m.infoNullEntries = false;
    }
}

void MakeMeshResult(Meshing& m, Request& request) {
    const MeshingSettings& settings = m.clients[request.client];
    const bool pointCloud = (settings.flags & kMeshingFlagPointCloud) != 0;
    // Blocks the scan does not know (never seen, or deleted since the
    // request) are left out, as the device has no mesh for them.
    std::vector<MeshId> ids;
    for (const BlockRequest& wanted : request.wanted) {
        RoomCell cell;
        auto known = m.known.find(wanted.id);
        if (known == m.known.end() || !CellFromId(*m.room, wanted.id, &cell)) continue;
        known->second.delivered = static_cast<int32_t>(known->second.reported);
        // Pushed together with the geometry, so ids[i] matches geometry[i] even when wanted blocks
        // were skipped.
        ids.push_back(wanted.id);
        request.geometry.emplace_back();
        BuildBlockGeometry(*m.room, cell, wanted.levelOfDetail, known->second.reported, pointCloud,
                           &request.geometry.back());
    }
    // The meshes point into request.geometry, which must stay unchanged for as long as they are
    // used.
    for (size_t i = 0; i < request.geometry.size(); ++i) {
        const BlockGeometry& g = request.geometry[i];
        BlockMesh mesh{};
        mesh.id = ids[i];
        mesh.flags = kBlockMeshHasNormals | (pointCloud ? kBlockMeshPointCloud : 0u);
        mesh.vertexCount = static_cast<int32_t>(g.vertices.size() / 3);
        mesh.indexCount = static_cast<uint16_t>(g.indices.size());
        mesh.vertices = g.vertices.data();
        mesh.indices = g.indices.empty() ? nullptr : g.indices.data();
        mesh.normals = g.normals.data();
        mesh.confidence = g.confidence.data();
        request.meshes.push_back(mesh);
    }
    // A fault strikes once, and stays armed while results come out empty.
    if (m.meshFault != SIM_MESH_FAULT_NONE && !request.meshes.empty()) {
        Spoil(m.meshFault, request);
        m.meshFault = SIM_MESH_FAULT_NONE;
    }
}

}  // namespace sim
