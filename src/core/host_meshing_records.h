// Records the meshing provider exchanges with the host's meshing subsystem:
// mesh ids, the mesh-info list, the descriptor of one mesh's arrays, and the
// callback record registered through HostMeshing entry 4. Layouts are the
// host's.
//
// Threads: plain data; the provider's callbacks run on the threads the host
// calls them on (see meshing/meshing_provider.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mesh_id.h"

// One entry of the list GetMeshInfos writes into the host's room.
struct MeshInfo {
    MeshId id;
    uint8_t changed;      // 1 if the mesh changed since it was last reported
    uint8_t reserved[3];  // zero
    int32_t priority;     // minus the report counter of the pass
};
static_assert(sizeof(MeshInfo) == 24);
static_assert(offsetof(MeshInfo, changed) == 16);
static_assert(offsetof(MeshInfo, priority) == 20);

enum MeshTopology : uint32_t {
    kMeshTopologyTriangles = 0,
    kMeshTopologyPoints = 5,
};

// The arrays of one mesh, handed to SubmitMeshData; the host copies them.
struct MeshDescriptor {
    const float* vertices;      // 3 floats per vertex
    const float* normals;       // null when the mesh has none
    const void* attributes[3];  // always null
    const uint16_t* indices;
    uint64_t vertexCount;
    uint64_t indexCount;
    uint32_t indexFormat;  // 0: 16-bit indices
    uint32_t topology;     // MeshTopology
};
static_assert(sizeof(MeshDescriptor) == 72);
static_assert(offsetof(MeshDescriptor, normals) == 8);
static_assert(offsetof(MeshDescriptor, attributes) == 16);
static_assert(offsetof(MeshDescriptor, indices) == 40);
static_assert(offsetof(MeshDescriptor, vertexCount) == 48);
static_assert(offsetof(MeshDescriptor, indexCount) == 56);
static_assert(offsetof(MeshDescriptor, indexFormat) == 64);
static_assert(offsetof(MeshDescriptor, topology) == 68);

// Registered with the host; the host calls entries 1 to 3 with its
// subsystem handle and the user data.
struct MeshProviderCallbacks {
    void* userData;
    int32_t (*GetMeshInfos)(uint64_t handle, void* userData, void* output);
    int32_t (*AcquireMesh)(uint64_t handle, void* userData, const MeshId* id, void* output);
    int32_t (*ReleaseMesh)(uint64_t handle, void* userData, const MeshId* id);
    void* unused4;
    void* unused5;
};
static_assert(sizeof(MeshProviderCallbacks) == 6 * sizeof(void*));
static_assert(offsetof(MeshProviderCallbacks, GetMeshInfos) == 8);
static_assert(offsetof(MeshProviderCallbacks, AcquireMesh) == 16);
static_assert(offsetof(MeshProviderCallbacks, ReleaseMesh) == 24);
