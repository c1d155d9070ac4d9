// The fuzz host's meshing interface: the room for mesh infos is exactly as
// large as asked for, and every submitted mesh is read in full, its indices
// checked against its vertex count as the engine's mesh upload relies on.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_host_tables.h"
#include "fuzz_input.h"

namespace fuzzhost {
namespace {

LifecycleProvider* g_Record = nullptr;
MeshProviderCallbacks* g_Callbacks = nullptr;
std::unique_ptr<MeshInfo[]> g_Room;
uint32_t g_RoomCount = 0;
std::set<MeshId> g_Reported;

void ReadFloats(const float* values, uint64_t count) { ReadAll(values, count * sizeof(float)); }

void ReadMesh(const MeshDescriptor& mesh) {
    FUZZ_CHECK(mesh.vertexCount == 0 || mesh.vertices != nullptr,
               "mesh of %llu vertices without them",
               static_cast<unsigned long long>(mesh.vertexCount));
    FUZZ_CHECK(mesh.indexCount == 0 || mesh.indices != nullptr, "mesh of %llu indices without them",
               static_cast<unsigned long long>(mesh.indexCount));
    FUZZ_CHECK(mesh.indexFormat == 0, "mesh index format %u", mesh.indexFormat);
    FUZZ_CHECK(mesh.topology == kMeshTopologyTriangles || mesh.topology == kMeshTopologyPoints,
               "mesh topology %u", mesh.topology);
    for (const void* attribute : mesh.attributes) {
        FUZZ_CHECK(attribute == nullptr, "mesh with an attribute array");
    }
    ReadFloats(mesh.vertices, 3 * mesh.vertexCount);
    if (mesh.normals != nullptr) ReadFloats(mesh.normals, 3 * mesh.vertexCount);
    for (uint64_t i = 0; i < mesh.indexCount; ++i) {
        FUZZ_CHECK(mesh.indices[i] < mesh.vertexCount, "mesh index %u of %llu vertices",
                   mesh.indices[i], static_cast<unsigned long long>(mesh.vertexCount));
    }
    if (mesh.topology == kMeshTopologyPoints) {
        FUZZ_CHECK(mesh.indexCount == mesh.vertexCount,
                   "point cloud of %llu vertices, %llu indices",
                   static_cast<unsigned long long>(mesh.vertexCount),
                   static_cast<unsigned long long>(mesh.indexCount));
    }
}

// The engine may ask for a mesh from inside the provider's own call to it
// (another of its callbacks on the same thread): the provider refuses rather
// than wait for itself.
void CallBack() {
    if (g_Callbacks == nullptr || !Input().OneIn(32)) return;
    int output = 0;
    const MeshId id{0, Input().Integral<uint8_t>() % 8u};
    FUZZ_CHECK(g_Callbacks->AcquireMesh(kSubsystemHandle, g_Callbacks->userData, &id, &output) == 1,
               "AcquireMesh from inside the provider's call was not refused");
    FUZZ_CHECK(g_Callbacks->GetMeshInfos(kSubsystemHandle, g_Callbacks->userData, &output) == 1,
               "GetMeshInfos from inside the provider's call was not refused");
}

HostMeshing g_Meshing{
    [](void* output, uint32_t count) -> void* {
        FUZZ_CHECK(output != nullptr, "AllocateMeshInfos without the output handle");
        g_Room.reset();
        g_RoomCount = 0;
        CallBack();
        if (Status() != 0) return nullptr;
        // Filled with a pattern, so that an entry the plug-in leaves unwritten
        // shows in its reserved bytes.
        g_Room.reset(new MeshInfo[count == 0 ? 1 : count]);
        std::memset(static_cast<void*>(g_Room.get()), 0xAB,
                    sizeof(MeshInfo) * (count == 0 ? 1 : count));
        g_RoomCount = count;
        return g_Room.get();
    },
    nullptr,
    [](void* output, const MeshDescriptor* mesh) {
        FUZZ_CHECK(output != nullptr && mesh != nullptr, "SubmitMeshData without its records");
        ReadMesh(*mesh);
        CallBack();
        return Status();
    },
    [](void* output, uint32_t) {
        FUZZ_CHECK(output != nullptr, "SetMeshOutputOption without output");
    },
    [](uint64_t handle, MeshProviderCallbacks* callbacks) {
        FUZZ_CHECK(handle == kSubsystemHandle, "RegisterMeshProvider with handle %llx",
                   static_cast<unsigned long long>(handle));
        g_Callbacks = callbacks;
        return 0;
    },
    [](const char*, const char*, LifecycleProvider* record) {
        g_Record = record;
        return 0;
    },
};

}  // namespace

HostMeshing* MeshingTable() { return &g_Meshing; }
LifecycleProvider*& MeshingRecord() { return g_Record; }

void ResetMeshing() {
    g_Callbacks = nullptr;
    g_Room.reset();
    g_RoomCount = 0;
    g_Reported.clear();
}

MeshProviderCallbacks* MeshCallbacks() { return g_Callbacks; }

// The room holds what the last pass wrote; it is read only after the pass
// returned 0, so a short copy shows as stale ids, a long one as an overflow.
const std::set<MeshId>& ReportedMeshes() {
    g_Reported.clear();
    for (uint32_t i = 0; i < g_RoomCount; ++i) {
        FUZZ_CHECK(
            g_Room[i].reserved[0] == 0 && g_Room[i].reserved[1] == 0 && g_Room[i].reserved[2] == 0,
            "mesh info with non-zero reserved bytes");
        g_Reported.insert(g_Room[i].id);
    }
    return g_Reported;
}

}  // namespace fuzzhost
