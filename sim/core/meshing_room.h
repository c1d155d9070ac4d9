// The simulated room and its blocks: axis-aligned surfaces (floor, four
// walls, the top and sides of boxes of furniture; by default a 5 x 2.5 x 5 m
// room with three boxes) in the vendor's right-handed convention, metres, y
// up, cut into blocks on a 1 m grid, and the tessellation of one block.
//
// Threads: a Room is immutable once built; the functions are pure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simdevice/meshing_control.h"
#include "vendor_records.h"

namespace sim {

struct RoomCell {
    int32_t i, j, k;  // the block [i, i+1) x [j, j+1) x [k, k+1)
};

// A rectangle in the plane x[axis] = plane, facing +axis (sign 1) or -axis.
// Its other two coordinates are u = axis + 1 and v = axis + 2 (mod 3).
struct Surface {
    int axis;
    float plane;
    float sign;
    float uMin, uMax, vMin, vMax;
};

struct Room {
    std::vector<Surface> surfaces;
    std::vector<RoomCell> cells;  // every block holding part of a surface, in id order
};

// Floor and walls spanning width (x) by depth (z) around the origin, from
// the floor at y = 0 up to height, with the boxes standing in it.
std::shared_ptr<const Room> BuildRoom(float width, float depth, float height,
                                      const std::vector<SimRoomBox>& furniture);
std::shared_ptr<const Room> DefaultRoom();

MeshId CellId(const RoomCell& cell);
// False for an id that names no block of the room.
bool CellFromId(const Room& room, const MeshId& id, RoomCell* cell);
void CellCentre(const RoomCell& cell, float out[3]);

struct BlockGeometry {
    std::vector<float> vertices;  // 3 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<float> confidence;
    std::vector<uint16_t> indices;  // empty for a point cloud
};

// The block's surfaces at a level of detail (0 to 2) and refinement (0 to
// 2), as triangles or as a point cloud.
void BuildBlockGeometry(const Room& room, const RoomCell& cell, uint32_t levelOfDetail,
                        uint32_t refinement, bool pointCloud, BlockGeometry* out);

}  // namespace sim
