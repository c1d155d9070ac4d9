// The lookups of single blocks: the host's AcquireMesh and the scripting
// layer's confidence. Each holds m_Lock for its whole run; called back from
// a thread that holds it (a handler in a pass, a host call), each refuses.
#include "meshing/meshing_provider.h"
#include "meshing/provider_lock.h"

namespace veyra::meshing {

namespace {

// A present block whose confidence array is still empty is told apart from
// an absent one by a non-null address.
const float kNoConfidence = 0.0f;

}  // namespace

int32_t MeshingProvider::AcquireMesh(const MeshId& id, void* output) {
    const ProviderLock lock(m_Lock);
    if (!lock.Acquired() || m_ShutDown) return 1;
    // Find the entry; never create one.
    const auto found = m_Blocks.find(id);
    if (found == m_Blocks.end()) return 1;
    // Data of the kind the current settings ask for.
    const BlockEntry& entry = found->second;
    const uint8_t wantPoints = (Settings().flags & kMeshingFlagPointCloud) != 0;
    if (entry.hasData == 0 || entry.pointCloud != wantPoints) return 1;
    // Hand the arrays to the host, which copies them.
    MeshDescriptor mesh{};
    mesh.vertices = reinterpret_cast<const float*>(entry.vertices.Data());
    mesh.normals =
        entry.normals.Empty() ? nullptr : reinterpret_cast<const float*>(entry.normals.Data());
    mesh.indices = entry.indices.Data();
    mesh.vertexCount = entry.vertices.Size();
    mesh.indexCount = entry.indices.Size();
    mesh.indexFormat = 0;
    mesh.topology = entry.pointCloud != 0 ? kMeshTopologyPoints : kMeshTopologyTriangles;
    if (m_Host->SubmitMeshData != nullptr) m_Host->SubmitMeshData(output, &mesh);
    if (m_Host->SetMeshOutputOption != nullptr) m_Host->SetMeshOutputOption(output, 0);
    return 0;
}

const float* MeshingProvider::AcquireConfidence(const MeshId& id, uint32_t* count) {
    const ProviderLock lock(m_Lock);
    if (!lock.Acquired() || m_ShutDown) return nullptr;
    const auto found = m_Blocks.find(id);
    if (found == m_Blocks.end()) return nullptr;
    const BlockArray<float>& confidence = found->second.confidence;
    *count = static_cast<uint32_t>(confidence.Size());
    return confidence.Data() != nullptr ? confidence.Data() : &kNoConfidence;
}

}  // namespace veyra::meshing
