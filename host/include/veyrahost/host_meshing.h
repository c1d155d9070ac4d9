// The engine's meshing side: the output handles the host passes to the mesh
// provider's callbacks (the room AllocateMeshInfos hands out, the copies
// SubmitMeshData keeps), a driver of the registered MeshProviderCallbacks,
// and a PLY dump of what the host received.
//
// Threads: an output is written only by the callback it was handed to;
// MeshingClient may be used from several threads, each with outputs of its
// own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/host_simulator.h"

namespace veyrahost {

// The output of one GetMeshInfos call.
struct MeshInfoOutput {
    std::vector<MeshInfo> infos;  // the room, as the plug-in filled it
    uint32_t allocations = 0;     // AllocateMeshInfos calls
    bool refuse = false;          // AllocateMeshInfos answers null
};

// The output of one AcquireMesh call: copies of the submitted arrays.
struct MeshOutput {
    uint32_t submissions = 0;
    std::vector<float> vertices;  // 3 per vertex, host convention
    std::vector<float> normals;   // empty when none were given
    std::vector<uint16_t> indices;
    uint32_t indexFormat = 0;
    uint32_t topology = 0;
    int64_t outputOption = -1;  // value of the last SetMeshOutputOption; -1 none
};

// Calls the mesh provider the plug-in registered with the host.
class MeshingClient {
public:
    explicit MeshingClient(const HostSimulator& host);
    // The plug-in registered a MeshProviderCallbacks record.
    bool Found() const { return m_Callbacks != nullptr; }
    int32_t GetMeshInfos(MeshInfoOutput* output) const;
    int32_t AcquireMesh(const MeshId& id, MeshOutput* output) const;
    int32_t ReleaseMesh(const MeshId& id) const;

private:
    uint64_t m_Handle = 0;
    const MeshProviderCallbacks* m_Callbacks = nullptr;
};

struct NamedMesh {
    MeshId id;
    const MeshOutput* mesh;
};

// Writes the meshes into one ASCII PLY file: every vertex with its normal
// (zero when a mesh has none), then the triangles of the triangle meshes;
// point clouds add vertices only. Positions stay in the host convention.
bool WriteMeshesAsPly(const std::string& path, const std::vector<NamedMesh>& meshes,
                      std::string* error);

}  // namespace veyrahost
