// Control of the simulated world meshing, for tests and the host simulator.
//
// The device stands in a room (floor, four walls, boxes of furniture; by
// default 5 x 2.5 x 5 m with three boxes) cut into blocks on a 1 m grid. A block is in the
// requested bounds when its centre lies inside the bounds box (centre, rotation, full extents, in
// the vendor's right-handed convention). Each mesh-info result is one step of a scan that spreads
// out from a point (by default 1.5 m above the floor's centre, reaching blocks within 0.75 + 0.75 x
// step metres): a block is reported new when the scan first reaches it, updated each time it
// refines (two refinements, two steps apart), unchanged otherwise, and deleted once when it leaves
// the bounds. Blocks are tessellated at the requested level of detail (1, 2 or 4 cells per metre,
// halved before the first refinement), with normals and per-vertex confidence that rises as the
// block refines; as point clouds (no indices) when the client's settings have flag bit 0 set.
//
// Threads: any; every entry takes the device mutex. After sim_reset: no
// client, no request, nothing scanned, no pending polls, no injected fault.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_ROOM_MAX_BOXES 16

typedef struct SimRoomBox {
    float min[3];
    float max[3];
} SimRoomBox;

// Replaces the room: floor and walls spanning `width` (x) by `depth` (z)
// metres around the origin and `height` up from the floor at y = 0, with at
// most SIM_ROOM_MAX_BOXES boxes of furniture. Sides from 0 to 64 m,
// coordinates within 64 m of the origin, each box's min below its max;
// 0 (and nothing changed) otherwise. Meant to be set before the scan starts.
SIMDEVICE_API uint8_t sim_meshing_set_room(float width, float depth, float height,
                                           const SimRoomBox* furniture, uint32_t count);
// The scan's origin (null: the default) and how far it reaches: blocks whose
// centre is within startRadius + radiusPerStep x step metres of it
// (negative values count as 0).
SIMDEVICE_API void sim_meshing_set_scan(const float origin[3], float startRadius,
                                        float radiusPerStep);

// How many polls each new mesh-info or mesh request answers Pending (1)
// before its result is ready.
SIMDEVICE_API void sim_meshing_set_pending_polls(uint32_t infoPolls, uint32_t meshPolls);

// Malformed results, for the plug-in's bad-input handling.
enum SimMeshFault {
    SIM_MESH_FAULT_NONE = 0,
    SIM_MESH_FAULT_NEGATIVE_VERTEX_COUNT = 1,
    SIM_MESH_FAULT_NULL_VERTICES = 2,
    SIM_MESH_FAULT_NULL_INDICES = 3,
    SIM_MESH_FAULT_NULL_NORMALS = 4,  // normals flag set, no array
    SIM_MESH_FAULT_INDEX_OUT_OF_RANGE = 5,
    SIM_MESH_FAULT_OVERSIZED_POINT_CLOUD = 6,  // 65537 vertices as a point cloud
    SIM_MESH_FAULT_NULL_ENTRIES = 7,           // a count without an entries array
};
// The next mesh result spoils its first block (or, for NULL_ENTRIES, its
// entries) that way; one result only.
SIMDEVICE_API void sim_meshing_inject_mesh_fault(uint32_t fault);
// The next mesh-info result lists its blocks without an entries array.
SIMDEVICE_API void sim_meshing_inject_info_null_entries(void);

// Scan progress: blocks of the room inside the last requested bounds, those
// the scan has reached, and whether every one of them has been delivered by
// a mesh result at its final refinement.
SIMDEVICE_API uint32_t sim_meshing_blocks_in_bounds(void);
SIMDEVICE_API uint32_t sim_meshing_blocks_seen(void);
SIMDEVICE_API uint8_t sim_meshing_room_complete(void);

// Live clients and requests not yet freed (a leak shows here).
SIMDEVICE_API uint32_t sim_meshing_live_clients(void);
SIMDEVICE_API uint32_t sim_meshing_live_requests(void);
// The bounds of the last mesh-info request (ten floats), the level of detail
// and block count of the last mesh request, and the flags of the last
// client created or updated.
SIMDEVICE_API void sim_meshing_last_bounds(float out[10]);
SIMDEVICE_API uint32_t sim_meshing_last_level_of_detail(void);
SIMDEVICE_API uint32_t sim_meshing_last_batch_size(void);
SIMDEVICE_API uint32_t sim_meshing_client_flags(void);

#ifdef __cplusplus
}
#endif
