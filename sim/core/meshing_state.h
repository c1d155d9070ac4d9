// The simulated world meshing's state: clients with their settings,
// requests whose results are made when first ready and kept until freed,
// and the blocks the scripted scan has reported (meshing_control.h tells the
// behaviour).
//
// Threads: every access holds the device mutex (sim::DeviceLock).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "device.h"
#include "meshing_room.h"
#include "simdevice/meshing_control.h"

namespace sim {

inline constexpr uint32_t kFinalRefinement = 2;
inline constexpr uint32_t kStepsPerRefinement = 2;

struct Request {
    uint64_t client = 0;
    bool info = false;
    uint32_t pollsLeft = 0;
    bool ready = false;
    MeshingBounds bounds{};
    std::vector<BlockRequest> wanted;
    // The result, made once.
    std::vector<BlockInfo> infos;
    std::vector<BlockGeometry> geometry;
    std::vector<BlockMesh> meshes;
    bool nullEntries = false;
};

struct KnownBlock {
    uint32_t firstSeen = 0;
    uint32_t reported = 0;   // refinement last reported by an info result
    int32_t delivered = -1;  // refinement last delivered by a mesh result
};

struct Meshing {
    std::map<uint64_t, MeshingSettings> clients;
    std::map<uint64_t, Request> requests;
    uint32_t infoPolls = 0, meshPolls = 0;
    uint32_t scanStep = 0;
    std::map<MeshId, KnownBlock> known;
    uint32_t inBounds = 0;
    bool boundsRequested = false;
    uint32_t meshFault = SIM_MESH_FAULT_NONE;
    bool infoNullEntries = false;
    MeshingBounds lastBounds{};
    uint32_t lastLevel = 0, lastBatch = 0, clientFlags = 0;
    std::shared_ptr<const Room> room = DefaultRoom();
    // The scan reaches blocks whose centre lies within scanStart +
    // scanGrowth x step metres of scanOrigin.
    float scanOrigin[3] = {0.0f, 1.5f, 0.0f};
    float scanStart = 0.75f, scanGrowth = 0.75f;
};

Meshing& MeshingState(const DeviceLock& lock);

// One step of the scan, seen through the request's bounds.
void MakeInfoResult(Meshing& m, Request& request);
// The requested blocks' meshes, spoiled by an injected fault.
void MakeMeshResult(Meshing& m, Request& request);

}  // namespace sim
