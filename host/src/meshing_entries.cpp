// HostMeshing: the room for mesh infos and the copies of submitted meshes go
// into the output the host passed to the provider's callback
// (veyrahost/host_meshing.h); the calls are counted as well. A mesh that
// breaks the contract is refused, so that the host never reads past its
// arrays.
#include <algorithm>

#include "contract_values.h"
#include "host_state.h"
#include "veyrahost/host_meshing.h"

namespace veyrahost::detail {

namespace {

void* AllocateMeshInfos(void* output, uint32_t count) {
    RecordEntry(__func__, EntryThread::NotGraphics);
    auto* infos = static_cast<MeshInfoOutput*>(output);
    if (infos == nullptr) return nullptr;
    ++infos->allocations;
    if (infos->refuse) return nullptr;
    infos->infos.reserve(std::max<uint32_t>(count, 1));  // room even for none
    infos->infos.assign(count, MeshInfo{});
    return infos->infos.data();
}

int32_t SubmitMeshData(void* output, const MeshDescriptor* mesh) {
    bool sound = mesh != nullptr;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        std::string problem = mesh != nullptr ? MeshProblem(*mesh) : "no mesh descriptor";
        if (problem.empty()) return;
        ReportViolation(host, ContractCheck::Mesh, "SubmitMeshData", std::move(problem));
        sound = false;
    });
    auto* copy = static_cast<MeshOutput*>(output);
    if (copy == nullptr || !sound) return 1;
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
    RecordEntry(__func__, EntryThread::NotGraphics);
    if (auto* copy = static_cast<MeshOutput*>(output)) copy->outputOption = value;
}

int32_t RegisterMeshProvider(uint64_t handle, MeshProviderCallbacks* callbacks) {
    int32_t status = 1;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        if (!CheckRecordEntries(host, "RegisterMeshProvider", "MeshProviderCallbacks", callbacks,
                                {{1, "GetMeshInfos"}, {2, "AcquireMesh"}, {3, "ReleaseMesh"}})) {
            return;
        }
        host.providerRegistrations.push_back({HostInterface::Meshing, handle, callbacks});
        status = 0;
    });
    return status;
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
