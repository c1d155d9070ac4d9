#include "meshing/meshing_lifecycle.h"

#include <memory>
#include <utility>

#include "core/boundary.h"
#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "core/published_provider.h"
#include "meshing/meshing_provider.h"

namespace veyra::meshing {

namespace {

int32_t GetMeshInfosEntry(uint64_t handle, void* userData, void* output);
int32_t AcquireMeshEntry(uint64_t handle, void* userData, const MeshId* id, void* output);
int32_t ReleaseMeshEntry(uint64_t handle, void* userData, const MeshId* id);

// At unload a provider the host never shut down is left alone; its vendor
// resources go with Shutdown.
PublishedProvider<MeshingProvider, MeshProviderCallbacks> g_Meshing{MeshProviderCallbacks{
    nullptr, GetMeshInfosEntry, AcquireMeshEntry, ReleaseMeshEntry, nullptr, nullptr}};

// The provider the host's callback names, held. User data other than the
// live provider (the provider of an earlier Initialize, say) is refused.
std::shared_ptr<MeshingProvider> ProviderFor(void* userData) {
    std::shared_ptr<MeshingProvider> provider = g_Meshing.Hold();
    if (provider.get() != userData) return {};
    return provider;
}

// MeshProviderCallbacks entries; threads: whichever the host calls them on.
int32_t GetMeshInfosEntry(uint64_t, void* userData, void* output) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider = ProviderFor(userData);
        return provider ? provider->GetMeshInfos(output) : int32_t{1};
    });
}

int32_t AcquireMeshEntry(uint64_t, void* userData, const MeshId* id, void* output) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider = ProviderFor(userData);
        if (!provider || id == nullptr) return int32_t{1};
        return provider->AcquireMesh(*id, output);
    });
}

int32_t ReleaseMeshEntry(uint64_t, void*, const MeshId*) {
    return Guarded(int32_t{1}, [] { return g_Meshing.IsPublished() ? int32_t{0} : int32_t{1}; });
}

}  // namespace

#define VEYRA_MESHING_ENTRY_PRESENT(name, result, params) \
    &&!api.Missing(platform::MeshingApi::k##name) && api.name != nullptr

bool IsCompleteMeshingApi(const platform::MeshingApi& api) {
    return true VEYRA_MESHING_API(VEYRA_MESHING_ENTRY_PRESENT);
}

#undef VEYRA_MESHING_ENTRY_PRESENT

std::shared_ptr<MeshingProvider> CurrentProvider() { return g_Meshing.Hold(); }

int32_t Initialize(uint64_t handle, void* userData) {
    return Guarded(int32_t{1}, [&] {
        auto* host = static_cast<HostMeshing*>(userData);
        if (host == nullptr) return int32_t{1};
        // A complete table, or nothing is created.
        std::shared_ptr<platform::MeshingApi> api = platform::AcquireMeshingApi();
        if (!api || !IsCompleteMeshingApi(*api)) return int32_t{1};
        // The provider once, with its settings before anyone can find it.
        if (!g_Meshing.IsPublished()) {
            auto provider = std::make_shared<MeshingProvider>(api, host);
            provider->InitSettings();
            g_Meshing.Publish(std::move(provider));
        }
        // Registered (again) with the host.
        MeshProviderCallbacks* record = g_Meshing.CallbackRecord();
        if (host->RegisterMeshProvider != nullptr) host->RegisterMeshProvider(handle, record);
        return int32_t{0};
    });
}

int32_t Start(uint64_t, void*) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider = g_Meshing.Hold();
        return provider && provider->TryStart() ? int32_t{0} : int32_t{1};
    });
}

// Client, requests, settings and blocks stay as they are.
void Stop(uint64_t, void*) {}

void Shutdown(uint64_t, void*) {
    Guarded([&] {
        std::shared_ptr<MeshingProvider> provider = g_Meshing.Hold();
        if (!provider) return;
        // Client destruction while the provider is still published, so the
        // stopped handler sees it; then nothing finds it any more. A holder
        // on another thread finds it shut down.
        provider->Shutdown();
        g_Meshing.Retire();
    });
}

}  // namespace veyra::meshing
