// The simulated room and its blocks: axis-aligned surfaces (floor, four
// walls, the top and sides of three boxes of furniture) in the vendor's
// right-handed convention, metres, y up, cut into blocks on a 1 m grid, and
// the tessellation of one block.
//
// Threads: pure functions over constant data.
#pragma once

#include <cstdint>
#include <vector>

#include "vendor_records.h"

namespace sim {

struct RoomCell {
    int32_t i, j, k;  // the block [i, i+1) x [j, j+1) x [k, k+1)
};

// Every block that holds part of a surface, in id order.
const std::vector<RoomCell>& RoomCells();

MeshId CellId(const RoomCell& cell);
// False for an id that names no block of the room.
bool CellFromId(const MeshId& id, RoomCell* cell);
void CellCentre(const RoomCell& cell, float out[3]);

struct BlockGeometry {
    std::vector<float> vertices;  // 3 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<float> confidence;
    std::vector<uint16_t> indices;  // empty for a point cloud
};

// The block's surfaces at a level of detail (0 to 2) and refinement (0 to
// 2), as triangles or as a point cloud.
void BuildBlockGeometry(const RoomCell& cell, uint32_t levelOfDetail, uint32_t refinement,
                        bool pointCloud, BlockGeometry* out);

}  // namespace sim
