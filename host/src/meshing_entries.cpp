// HostMeshing. Mesh outputs are counted only; the meshing demo gives them
// storage.
#include "host_state.h"

namespace veyrahost::detail {

namespace {

void* AllocateMeshInfos(void* output, uint32_t count) {
    RecordEntry(__func__);
    return nullptr;
}

int32_t SubmitMeshData(void* output, const MeshDescriptor* mesh) {
    RecordEntry(__func__);
    return 0;
}

void SetMeshOutputOption(void* output, uint32_t value) { RecordEntry(__func__); }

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
