// What the engine's meshing side exchanges with the meshing provider: mesh
// ids, the mesh-info entries written into the engine's room, the descriptor
// of one mesh's arrays, the callback record the provider registers, and the
// settings record the scripting layer passes in.
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data, used on whichever thread calls the mesh callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veyrahost/boundary/interfaces.h"

namespace veyrahost {

// Ordered by the first half, then the second.
struct MeshId {
    uint64_t first;
    uint64_t second;

    friend bool operator==(const MeshId& a, const MeshId& b) {
        return a.first == b.first && a.second == b.second;
    }
    friend bool operator<(const MeshId& a, const MeshId& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};
static_assert(sizeof(MeshId) == 16);
static_assert(offsetof(MeshId, first) == 0);
static_assert(offsetof(MeshId, second) == 8);

struct MeshInfo {
    MeshId id;
    uint8_t changed;      // 1: changed since it was last reported
    uint8_t zero17[3];    // zero
    int32_t reportValue;  // minus the provider's report counter of the pass
};
static_assert(sizeof(MeshInfo) == 24);
static_assert(offsetof(MeshInfo, id) == 0);
static_assert(offsetof(MeshInfo, changed) == 16);
static_assert(offsetof(MeshInfo, zero17) == 17);
static_assert(offsetof(MeshInfo, reportValue) == 20);

inline constexpr uint32_t kIndexFormat16Bit = 0;
inline constexpr uint32_t kMeshTopologyTriangles = 0;
inline constexpr uint32_t kMeshTopologyPoints = 5;

// The engine keeps copies of the arrays once SubmitMeshData returns.
struct MeshDescriptor {
    const float* vertices;  // 3 floats per vertex
    const float* normals;   // 3 floats per vertex, or null
    const void* attributes[3];
    const uint16_t* indices;
    uint64_t vertexCount;
    uint64_t indexCount;
    uint32_t indexFormat;
    uint32_t topology;
};
static_assert(sizeof(MeshDescriptor) == 72);
static_assert(offsetof(MeshDescriptor, vertices) == 0);
static_assert(offsetof(MeshDescriptor, normals) == 8);
static_assert(offsetof(MeshDescriptor, attributes[0]) == 16);
static_assert(offsetof(MeshDescriptor, attributes[1]) == 24);
static_assert(offsetof(MeshDescriptor, attributes[2]) == 32);
static_assert(offsetof(MeshDescriptor, indices) == 40);
static_assert(offsetof(MeshDescriptor, vertexCount) == 48);
static_assert(offsetof(MeshDescriptor, indexCount) == 56);
static_assert(offsetof(MeshDescriptor, indexFormat) == 64);
static_assert(offsetof(MeshDescriptor, topology) == 68);

// Each callback gets the subsystem handle and `userData` first; `output` is
// the engine's handle for HostMeshing's entries.
struct MeshProviderCallbacks {
    void* userData;
    int32_t (*GetMeshInfos)(uint64_t handle, void* userData, void* output);
    int32_t (*AcquireMesh)(uint64_t handle, void* userData, const MeshId* id, void* output);
    int32_t (*ReleaseMesh)(uint64_t handle, void* userData, const MeshId* id);
    void* unused4;
    void* unused5;
};
static_assert(sizeof(MeshProviderCallbacks) == 6 * kEntrySize);
static_assert(offsetof(MeshProviderCallbacks, userData) == 0 * kEntrySize);
static_assert(offsetof(MeshProviderCallbacks, GetMeshInfos) == 1 * kEntrySize);
static_assert(offsetof(MeshProviderCallbacks, AcquireMesh) == 2 * kEntrySize);
static_assert(offsetof(MeshProviderCallbacks, ReleaseMesh) == 3 * kEntrySize);

// Bit 0 of `flags`: blocks come as point clouds. The two values pass through.
inline constexpr uint32_t kMeshingFlagPointCloud = 1u << 0;

struct MeshingSettingsRecord {
    uint32_t flags;
    uint32_t value4;
    uint32_t value8;
};
static_assert(sizeof(MeshingSettingsRecord) == 12);
static_assert(offsetof(MeshingSettingsRecord, flags) == 0);
static_assert(offsetof(MeshingSettingsRecord, value4) == 4);
static_assert(offsetof(MeshingSettingsRecord, value8) == 8);

}  // namespace veyrahost
