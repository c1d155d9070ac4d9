/*
 * Describes a room as flat rectangles, finds which 1 m blocks they pass through, and turns one
 * block into vertices and triangles. BuildRoom makes the surfaces first and derives the cell list
 * from them. BuildBlockGeometry later cuts the same surfaces with the same Clip test, so a listed
 * cell yields at least one patch. Block ids carry the cell's coordinates, and decoding checks them
 * against the room's list.
 */
#include "meshing_room.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>

namespace sim {

namespace {

constexpr uint64_t kRoomIdTag = 0x524F4F4D00000000ull;  // "ROOM"
// Shifts negative coordinates into the unsigned 16-bit fields of an id, -3 becoming 125, and keeps
// ids in the same order as cells. Coordinates below -128 would wrap.
constexpr int32_t kCellBias = 128;

constexpr float kDefaultSide = 5.0f;    // the room spans -2.5 to 2.5 in x and z
constexpr float kDefaultHeight = 2.5f;  // and 0 to 2.5 in y
constexpr SimRoomBox kDefaultFurniture[] = {
    {{0.5f, 0.0f, -1.8f}, {1.7f, 0.75f, -1.0f}},  // table
    {{-2.3f, 0.0f, -0.5f}, {-1.3f, 0.8f, 1.5f}},  // sofa
    {{1.8f, 0.0f, 0.5f}, {2.4f, 1.9f, 1.5f}},     // shelf
};

// Walls face into the room and box sides face out of the box, hence the opposite signs. There is
// no ceiling and no box underside, so the default room has 5 + 3 x 5 = 20 surfaces. The ranges
// must follow the cyclic u, v order, which for a horizontal surface means z before x.
std::vector<Surface> BuildSurfaces(float width, float depth, float height,
                                   const std::vector<SimRoomBox>& furniture) {
    const float x = width / 2, z = depth / 2;
    std::vector<Surface> s;
    s.push_back({1, 0.0f, 1, -z, z, -x, x});       // floor (u z, v x)
    s.push_back({0, -x, 1, 0.0f, height, -z, z});  // walls x (u y, v z)
    s.push_back({0, x, -1, 0.0f, height, -z, z});
    s.push_back({2, -z, 1, -x, x, 0.0f, height});  // walls z (u x, v y)
    s.push_back({2, z, -1, -x, x, 0.0f, height});
    for (const SimRoomBox& b : furniture) {
        s.push_back({1, b.max[1], 1, b.min[2], b.max[2], b.min[0], b.max[0]});  // top
        s.push_back({0, b.min[0], -1, b.min[1], b.max[1], b.min[2], b.max[2]});
        s.push_back({0, b.max[0], 1, b.min[1], b.max[1], b.min[2], b.max[2]});
        s.push_back({2, b.min[2], -1, b.min[0], b.max[0], b.min[1], b.max[1]});
        s.push_back({2, b.max[2], 1, b.min[0], b.max[0], b.min[1], b.max[1]});
    }
    return s;
}

// Floor rather than a plain cast, which would round towards zero: -0.5 belongs to cell -1, not 0.
int32_t CellOf(float coordinate) { return static_cast<int32_t>(std::floor(coordinate)); }

int32_t Component(const RoomCell& cell, int axis) {
    return axis == 0 ? cell.i : axis == 1 ? cell.j : cell.k;
}

// The part of the surface inside the cell, or false.
bool Clip(const Surface& s, const RoomCell& cell, float* u0, float* u1, float* v0, float* v1) {
    // A plane exactly on a grid line belongs to the block on its positive side: the table's side
    // at z = -1 falls in cell -1, not -2.
    if (CellOf(s.plane) != Component(cell, s.axis)) return false;
    const float cu = static_cast<float>(Component(cell, (s.axis + 1) % 3));
    const float cv = static_cast<float>(Component(cell, (s.axis + 2) % 3));
    *u0 = std::max(s.uMin, cu);
    *u1 = std::min(s.uMax, cu + 1.0f);
    *v0 = std::max(s.vMin, cv);
    *v1 = std::min(s.vMax, cv + 1.0f);
    // Drops slivers and mere contact. The table top ends at z = -1, so in cell -1 its width is 0.
    return *u1 - *u0 > 1e-4f && *v1 - *v0 > 1e-4f;
}

std::vector<RoomCell> BuildCells(const std::vector<Surface>& surfaces) {
    // The set merges blocks shared by several surfaces and sorts by i, j, k, which is also id
    // order.
    std::set<std::tuple<int32_t, int32_t, int32_t>> cells;
    for (const Surface& s : surfaces) {
        const int ua = (s.axis + 1) % 3, va = (s.axis + 2) % 3;
        // The upper bound is inclusive and may visit a block the surface only touches; Clip
        // rejects it. The floor from -2.5 to 2.5 covers cells -3 to 2.
        for (int32_t u = CellOf(s.uMin); u <= CellOf(s.uMax); ++u) {
            for (int32_t v = CellOf(s.vMin); v <= CellOf(s.vMax); ++v) {
                int32_t c[3];
                c[s.axis] = CellOf(s.plane);
                c[ua] = u;
                c[va] = v;
                RoomCell cell{c[0], c[1], c[2]};
                float u0, u1, v0, v1;
                if (Clip(s, cell, &u0, &u1, &v0, &v1)) cells.insert({c[0], c[1], c[2]});
            }
        }
    }
    std::vector<RoomCell> out;
    for (const auto& [i, j, k] : cells) out.push_back({i, j, k});
    return out;
}

void AddSurface(const Surface& s, float u0, float u1, float v0, float v1, uint32_t perMetre,
                uint32_t refinement, bool pointCloud, BlockGeometry* out) {
    // The small subtraction keeps rounding noise from adding a segment: 2.0001 still gives 2. At
    // least one segment is needed, as the count is a divisor below.
    const uint32_t nu =
        std::max(1u, static_cast<uint32_t>(std::ceil((u1 - u0) * perMetre - 1e-3f)));
    const uint32_t nv =
        std::max(1u, static_cast<uint32_t>(std::ceil((v1 - v0) * perMetre - 1e-3f)));
    const int ua = (s.axis + 1) % 3, va = (s.axis + 2) % 3;
    // Earlier surfaces of the block already have vertices in out, so this patch's indices start
    // after them.
    const uint32_t first = static_cast<uint32_t>(out->vertices.size() / 3);
    static constexpr float kBase[] = {0.3f, 0.6f, 0.9f};
    for (uint32_t a = 0; a <= nu; ++a) {
        for (uint32_t b = 0; b <= nv; ++b) {
            float p[3], n[3] = {0, 0, 0};
            p[s.axis] = s.plane;
            p[ua] = u0 + (u1 - u0) * a / nu;
            p[va] = v0 + (v1 - v0) * b / nv;
            n[s.axis] = s.sign;
            out->vertices.insert(out->vertices.end(), p, p + 3);
            out->normals.insert(out->normals.end(), n, n + 3);
            const uint32_t index = static_cast<uint32_t>(out->confidence.size());
            // The base rises with refinement, and the vertex's index in the block takes off 0 to
            // 0.09: vertex 13 at refinement 1 gets 0.6 - 0.03 = 0.57.
            out->confidence.push_back(kBase[std::min(refinement, 2u)] - 0.01f * (index % 10));
        }
    }
    if (pointCloud) return;
    const auto at = [&](uint32_t a, uint32_t b) {
        // Must match the order of the vertex loops above, where b runs fastest over nv + 1 points.
        return static_cast<uint16_t>(first + a * (nv + 1) + b);
    };
    for (uint32_t a = 0; a < nu; ++a) {
        for (uint32_t b = 0; b < nv; ++b) {
            // Counter-clockwise seen from the side the surface faces.
            uint16_t quad[4] = {at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)};
            // The cyclic axes make u cross v point along +axis, so a surface facing the other way
            // needs its corners in reverse order.
            if (s.sign < 0) std::swap(quad[1], quad[3]);
            const uint16_t tris[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            out->indices.insert(out->indices.end(), tris, tris + 6);
        }
    }
}

}  // namespace

std::shared_ptr<const Room> BuildRoom(float width, float depth, float height,
                                      const std::vector<SimRoomBox>& furniture) {
    auto room = std::make_shared<Room>();
    room->surfaces = BuildSurfaces(width, depth, height, furniture);
    room->cells = BuildCells(room->surfaces);
    return room;
}

// Built on first use and never destroyed, like all device state (device.h).
std::shared_ptr<const Room> DefaultRoom() {
    static const std::shared_ptr<const Room>& room = *new std::shared_ptr<const Room>(
        BuildRoom(kDefaultSide, kDefaultSide, kDefaultHeight,
                  {std::begin(kDefaultFurniture), std::end(kDefaultFurniture)}));
    return room;
}

MeshId CellId(const RoomCell& cell) {
    // The mask keeps each coordinate within its own field. Cell (-3, 0, 2) is stored as 125, 128,
    // 130.
    const auto biased = [](int32_t c) { return static_cast<uint64_t>(c + kCellBias) & 0xFFFF; };
    return {kRoomIdTag, (biased(cell.i) << 32) | (biased(cell.j) << 16) | biased(cell.k)};
}

bool CellFromId(const Room& room, const MeshId& id, RoomCell* cell) {
    if (id.first != kRoomIdTag) return false;
    const RoomCell c{static_cast<int32_t>((id.second >> 32) & 0xFFFF) - kCellBias,
                     static_cast<int32_t>((id.second >> 16) & 0xFFFF) - kCellBias,
                     static_cast<int32_t>(id.second & 0xFFFF) - kCellBias};
    // Decoded coordinates alone prove nothing, so the cell must be in the room's list; on failure
    // the output is left untouched.
    for (const RoomCell& known : room.cells) {
        if (known.i == c.i && known.j == c.j && known.k == c.k) {
            *cell = c;
            return true;
        }
    }
    return false;
}

void CellCentre(const RoomCell& cell, float out[3]) {
    out[0] = cell.i + 0.5f;
    out[1] = cell.j + 0.5f;
    out[2] = cell.k + 0.5f;
}

void BuildBlockGeometry(const Room& room, const RoomCell& cell, uint32_t levelOfDetail,
                        uint32_t refinement, bool pointCloud, BlockGeometry* out) {
    *out = {};
    // Levels 0, 1 and 2 give 1, 2 and 4 segments per metre, and higher levels count as 2.
    // Refinement 0 halves this, but not below 1; refinements 1 and 2 differ only in confidence.
    const uint32_t full = 1u << std::min(levelOfDetail, 2u);
    const uint32_t perMetre = refinement == 0 ? std::max(1u, full / 2) : full;
    for (const Surface& s : room.surfaces) {
        float u0, u1, v0, v1;
        if (Clip(s, cell, &u0, &u1, &v0, &v1)) {
            AddSurface(s, u0, u1, v0, v1, perMetre, refinement, pointCloud, out);
        }
    }
}

}  // namespace sim
