// HostMeshing: the room for mesh infos and the copies of submitted meshes go
// into the output the host passed to the provider's callback
// (veyrahost/host_meshing.h); the calls are counted as well.
#include <algorithm>

#include "host_state.h"
#include "veyrahost/host_meshing.h"

namespace veyrahost::detail {

namespace {

void* AllocateMeshInfos(void* output, uint32_t count) {
    RecordEntry(__func__);
    auto* infos = static_cast<MeshInfoOutput*>(output);
    if (infos == nullptr) return nullptr;
    ++infos->allocations;
    if (infos->refuse) return nullptr;
    infos->infos.reserve(std::max<uint32_t>(count, 1));  // room even for none
    infos->infos.assign(count, MeshInfo{});
    return infos->infos.data();
}

int32_t SubmitMeshData(void* output, const MeshDescriptor* mesh) {
    RecordEntry(__func__);
    auto* copy = static_cast<MeshOutput*>(output);
    if (copy == nullptr || mesh == nullptr || mesh->indexFormat != 0) return 1;
    if ((mesh->vertexCount != 0 && mesh->vertices == nullptr) ||
        (mesh->indexCount != 0 && mesh->indices == nullptr)) {
        return 1;
    }
    ++copy->submissions;
    copy->vertices.assign(mesh->vertices, mesh->vertices + 3 * mesh->vertexCount);
    if (mesh->normals != nullptr) {
        copy->normals.assign(mesh->normals, mesh->normals + 3 * mesh->vertexCount);
    } else {
        copy->normals.clear();
    }
    copy->indices.assign(mesh->indices, mesh->indices + mesh->indexCount);
    copy->indexFormat = mesh->indexFormat;
    copy->topology = mesh->topology;
    return 0;
}

void SetMeshOutputOption(void* output, uint32_t value) {
    RecordEntry(__func__);
    if (auto* copy = static_cast<MeshOutput*>(output)) copy->outputOption = value;
}

int32_t RegisterMeshProvider(uint64_t handle, MeshProviderCallbacks* callbacks) {
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        host.providerRegistrations.push_back({HostInterface::Meshing, handle, callbacks});
    });
    return 0;
}

int32_t RegisterLifecycleProvider(const char* plugin, const char* id, LifecycleProvider* provider) {
    return RegisterLifecycle(HostInterface::Meshing, plugin, id, provider);
}

HostMeshing g_Meshing{
    AllocateMeshInfos,         nullptr, SubmitMeshData, SetMeshOutputOption, RegisterMeshProvider,
    RegisterLifecycleProvider,
};

}  // namespace

HostMeshing* MeshingTable() { return &g_Meshing; }

}  // namespace veyrahost::detail
