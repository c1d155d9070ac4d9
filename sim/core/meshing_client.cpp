// The simulated world meshing: clients with their settings, mesh-info and
// mesh requests whose results are made when first ready and kept until
// freed, and the scripted scan of the room (meshing_room.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "device.h"
#include "meshing_room.h"
#include "platform/platform_types.h"
#include "simdevice/meshing_control.h"
#include "simdevice/meshing_hooks.h"
#include "simdevice/vendor_hooks.h"

namespace {

constexpr uint32_t kFinalRefinement = 2;
constexpr uint32_t kStepsPerRefinement = 2;
constexpr float kScanOrigin[3] = {0.0f, 1.5f, 0.0f};

struct Request {
    uint64_t client = 0;
    bool info = false;
    uint32_t pollsLeft = 0;
    bool ready = false;
    MeshingBounds bounds{};
    std::vector<BlockRequest> wanted;
    // The result, made once.
    std::vector<BlockInfo> infos;
    std::vector<sim::BlockGeometry> geometry;
    std::vector<BlockMesh> meshes;
    bool nullEntries = false;
};

struct KnownBlock {
    uint32_t firstSeen = 0;
    uint32_t reported = 0;       // refinement last reported by an info result
    int32_t delivered = -1;      // refinement last delivered by a mesh result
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
};

sim::DeviceState<Meshing> g_Meshing;

// v rotated by the inverse of the unit quaternion q (x, y, z, w).
void InverseRotate(const float q[4], const float v[3], float out[3]) {
    const float x = -q[0], y = -q[1], z = -q[2], w = q[3];
    const float tx = 2 * (y * v[2] - z * v[1]);
    const float ty = 2 * (z * v[0] - x * v[2]);
    const float tz = 2 * (x * v[1] - y * v[0]);
    out[0] = v[0] + w * tx + (y * tz - z * ty);
    out[1] = v[1] + w * ty + (z * tx - x * tz);
    out[2] = v[2] + w * tz + (x * ty - y * tx);
}

bool InBounds(const MeshingBounds& bounds, const sim::RoomCell& cell) {
    float centre[3], offset[3], local[3];
    sim::CellCentre(cell, centre);
    for (int a = 0; a < 3; ++a) offset[a] = centre[a] - bounds.center[a];
    float q[4];
    std::memcpy(q, bounds.rotation, sizeof q);
    const float norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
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

bool Seen(const sim::RoomCell& cell, uint32_t step) {
    float centre[3];
    sim::CellCentre(cell, centre);
    float d2 = 0;
    for (int a = 0; a < 3; ++a) d2 += (centre[a] - kScanOrigin[a]) * (centre[a] - kScanOrigin[a]);
    const float radius = 0.75f + 0.75f * step;
    return d2 <= radius * radius;
}

BlockInfo MakeInfo(const MeshId& id, uint32_t state) {
    BlockInfo info{};
    info.id = id;
    info.state = state;
    return info;
}

// One step of the scan, seen through the request's bounds.
void MakeInfoResult(Meshing& m, Request& request) {
    const uint32_t step = ++m.scanStep;
    std::map<MeshId, KnownBlock> stillKnown;
    m.inBounds = 0;
    for (const sim::RoomCell& cell : sim::RoomCells()) {
        if (!InBounds(request.bounds, cell)) continue;
        ++m.inBounds;
        if (!Seen(cell, step)) continue;
        const MeshId id = sim::CellId(cell);
        auto found = m.known.find(id);
        if (found == m.known.end()) {
            stillKnown[id] = {step, 0, -1};
            request.infos.push_back(MakeInfo(id, kBlockNew));
            continue;
        }
        KnownBlock block = found->second;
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
    for (const auto& [id, block] : m.known) {
        if (stillKnown.count(id) == 0) request.infos.push_back(MakeInfo(id, kBlockDeleted));
    }
    m.known = std::move(stillKnown);
    if (m.infoNullEntries) {
        request.nullEntries = true;
        m.infoNullEntries = false;
    }
}

void Spoil(uint32_t fault, Request& request) {
    if (fault == SIM_MESH_FAULT_NULL_ENTRIES) {
        request.nullEntries = true;
        return;
    }
    sim::BlockGeometry& g = request.geometry[0];
    BlockMesh& mesh = request.meshes[0];
    switch (fault) {
        case SIM_MESH_FAULT_NEGATIVE_VERTEX_COUNT: mesh.vertexCount = -mesh.vertexCount - 1; break;
        case SIM_MESH_FAULT_NULL_VERTICES: mesh.vertices = nullptr; break;
        case SIM_MESH_FAULT_NULL_INDICES:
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
            g.indices.assign({0, 1, static_cast<uint16_t>(mesh.vertexCount)});
            mesh.indices = g.indices.data();
            mesh.indexCount = 3;
            break;
        case SIM_MESH_FAULT_OVERSIZED_POINT_CLOUD:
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

void MakeMeshResult(Meshing& m, Request& request) {
    const MeshingSettings& settings = m.clients[request.client];
    const bool pointCloud = (settings.flags & kMeshingFlagPointCloud) != 0;
    for (const BlockRequest& wanted : request.wanted) {
        sim::RoomCell cell;
        if (!sim::CellFromId(wanted.id, &cell)) continue;
        auto known = m.known.find(wanted.id);
        const uint32_t refinement = known != m.known.end() ? known->second.reported : 0;
        if (known != m.known.end()) known->second.delivered = static_cast<int32_t>(refinement);
        request.geometry.emplace_back();
        sim::BuildBlockGeometry(cell, wanted.levelOfDetail, refinement, pointCloud,
                                &request.geometry.back());
    }
    for (size_t i = 0; i < request.geometry.size(); ++i) {
        const sim::BlockGeometry& g = request.geometry[i];
        BlockMesh mesh{};
        mesh.id = request.wanted[i].id;
        mesh.flags = kBlockMeshHasNormals | (pointCloud ? kBlockMeshPointCloud : 0u);
        mesh.vertexCount = static_cast<int32_t>(g.vertices.size() / 3);
        mesh.indexCount = static_cast<uint16_t>(g.indices.size());
        mesh.vertices = g.vertices.data();
        mesh.indices = g.indices.empty() ? nullptr : g.indices.data();
        mesh.normals = g.normals.data();
        mesh.confidence = g.confidence.data();
        request.meshes.push_back(mesh);
    }
    if (m.meshFault != SIM_MESH_FAULT_NONE && !request.meshes.empty()) {
        Spoil(m.meshFault, request);
        m.meshFault = SIM_MESH_FAULT_NONE;
    }
}

// Finds the caller's request of the given kind; null when there is none.
Request* FindRequest(Meshing& m, uint64_t client, uint64_t handle, bool info) {
    auto found = m.requests.find(handle);
    if (found == m.requests.end() || found->second.client != client || found->second.info != info) {
        return nullptr;
    }
    return &found->second;
}

uint32_t NewRequest(uint64_t client, bool info, uint64_t* out, Request request) {
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    if (m.clients.count(client) == 0) return kPlatformInvalidParam;
    request.client = client;
    request.info = info;
    request.pollsLeft = info ? m.infoPolls : m.meshPolls;
    if (info) {
        m.lastBounds = request.bounds;
        m.boundsRequested = true;
    } else {
        m.lastLevel = request.wanted.empty() ? 0 : request.wanted[0].levelOfDetail;
        m.lastBatch = static_cast<uint32_t>(request.wanted.size());
    }
    m.requests.emplace(handle, std::move(request));
    *out = handle;
    return kPlatformOk;
}

}  // namespace

extern "C" uint32_t simdevice_meshing_init_settings(void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    *static_cast<MeshingSettings*>(settings) = {0, 4, 1};
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_create_client(uint64_t* out, const void* settings) {
    if (out == nullptr || settings == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    m.clients[handle] = *static_cast<const MeshingSettings*>(settings);
    m.clientFlags = m.clients[handle].flags;
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_destroy_client(uint64_t* client) {
    if (client == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    if (m.clients.erase(*client) == 0) return kPlatformInvalidParam;
    for (auto it = m.requests.begin(); it != m.requests.end();) {
        it = it->second.client == *client ? m.requests.erase(it) : std::next(it);
    }
    *client = kInvalidPlatformHandle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_update_settings(uint64_t client, const void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    auto found = m.clients.find(client);
    if (found == m.clients.end()) return kPlatformInvalidParam;
    found->second = *static_cast<const MeshingSettings*>(settings);
    m.clientFlags = found->second.flags;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_request_mesh_info(uint64_t client, const void* bounds,
                                                        uint64_t* out) {
    if (bounds == nullptr || out == nullptr) return kPlatformInvalidParam;
    Request request;
    request.bounds = *static_cast<const MeshingBounds*>(bounds);
    return NewRequest(client, true, out, std::move(request));
}

extern "C" uint32_t simdevice_meshing_request_mesh(uint64_t client, const void* meshRequest,
                                                   uint64_t* out) {
    const auto* wanted = static_cast<const MeshRequest*>(meshRequest);
    if (wanted == nullptr || out == nullptr || (wanted->count != 0 && wanted->entries == nullptr)) {
        return kPlatformInvalidParam;
    }
    Request request;
    request.wanted.assign(wanted->entries, wanted->entries + wanted->count);
    return NewRequest(client, false, out, std::move(request));
}

extern "C" uint32_t simdevice_meshing_get_mesh_info_result(uint64_t client, uint64_t handle,
                                                           void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    Request* request = FindRequest(m, client, handle, true);
    if (request == nullptr) return kPlatformInvalidParam;
    if (request->pollsLeft > 0) {
        --request->pollsLeft;
        return kPlatformPending;
    }
    if (!request->ready) {
        MakeInfoResult(m, *request);
        request->ready = true;
    }
    auto* result = static_cast<MeshInfoResult*>(out);
    result->count = static_cast<uint32_t>(request->infos.size());
    result->entries = request->nullEntries ? nullptr : request->infos.data();
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_get_mesh_result(uint64_t client, uint64_t handle, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    Request* request = FindRequest(m, client, handle, false);
    if (request == nullptr) return kPlatformInvalidParam;
    if (request->pollsLeft > 0) {
        --request->pollsLeft;
        return kPlatformPending;
    }
    if (!request->ready) {
        MakeMeshResult(m, *request);
        request->ready = true;
    }
    auto* result = static_cast<MeshResult*>(out);
    result->count = static_cast<uint32_t>(request->meshes.size());
    result->entries = request->nullEntries ? nullptr : request->meshes.data();
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_free_resource(uint64_t client, const uint64_t* handle) {
    if (handle == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    auto found = m.requests.find(*handle);
    if (found == m.requests.end() || found->second.client != client) return kPlatformInvalidParam;
    m.requests.erase(found);
    return kPlatformOk;
}

extern "C" void sim_meshing_set_pending_polls(uint32_t infoPolls, uint32_t meshPolls) {
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = g_Meshing.Get(lock);
    m.infoPolls = infoPolls;
    m.meshPolls = meshPolls;
}

extern "C" void sim_meshing_inject_mesh_fault(uint32_t fault) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Meshing.Get(lock).meshFault = fault;
}

extern "C" void sim_meshing_inject_info_null_entries(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Meshing.Get(lock).infoNullEntries = true;
}

extern "C" uint32_t sim_meshing_blocks_in_bounds(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Meshing.Get(lock).inBounds;
}

extern "C" uint32_t sim_meshing_blocks_seen(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Meshing.Get(lock).known.size());
}

extern "C" uint8_t sim_meshing_room_complete(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    const Meshing& m = g_Meshing.Get(lock);
    if (!m.boundsRequested || m.inBounds == 0 || m.known.size() != m.inBounds) return 0;
    for (const auto& [id, block] : m.known) {
        if (block.reported != kFinalRefinement || block.delivered != int32_t{kFinalRefinement}) {
            return 0;
        }
    }
    return 1;
}

extern "C" uint32_t sim_meshing_live_clients(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Meshing.Get(lock).clients.size());
}

extern "C" uint32_t sim_meshing_live_requests(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Meshing.Get(lock).requests.size());
}

extern "C" void sim_meshing_last_bounds(float out[10]) {
    const sim::DeviceLock lock = sim::LockDevice();
    std::memcpy(out, &g_Meshing.Get(lock).lastBounds, sizeof(MeshingBounds));
}

extern "C" uint32_t sim_meshing_last_level_of_detail(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Meshing.Get(lock).lastLevel;
}

extern "C" uint32_t sim_meshing_last_batch_size(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Meshing.Get(lock).lastBatch;
}

extern "C" uint32_t sim_meshing_client_flags(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return g_Meshing.Get(lock).clientFlags;
}
