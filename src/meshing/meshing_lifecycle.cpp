#include "meshing/meshing_lifecycle.h"

#include <mutex>

#include "core/boundary.h"
#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "meshing/meshing_provider.h"

namespace {

// Constant-initialised: exists before any entry point runs. At unload the
// provider's memory is freed; its vendor resources went with Shutdown.
//
// The record's storage is never freed: the host keeps its address and may
// still call through it after Shutdown, when the entries must find the
// record gone and answer 1 rather than be read from freed memory. Shutdown
// marks it gone and clears its user data; Initialize fills it again.
struct MeshingInstance {
    std::mutex mutex;
    MeshProviderCallbacks record;
    bool recordExists;
    std::shared_ptr<MeshingProvider> provider;
};
MeshingInstance g_Meshing;

// The provider the host's callback names, while the record exists. User data
// other than the live provider (a record of an earlier Initialize) is refused.
std::shared_ptr<MeshingProvider> ProviderFor(void* userData) {
    std::lock_guard<std::mutex> guard(g_Meshing.mutex);
    if (!g_Meshing.recordExists || g_Meshing.provider.get() != userData) return {};
    return g_Meshing.provider;
}

// MeshProviderCallbacks entries; threads: whichever the host calls them on.
int32_t GetMeshInfos(uint64_t, void* userData, void* output) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider = ProviderFor(userData);
        return provider ? provider->GetMeshInfos(output) : int32_t{1};
    });
}

int32_t AcquireMesh(uint64_t, void* userData, const MeshId* id, void* output) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider = ProviderFor(userData);
        if (!provider || id == nullptr) return int32_t{1};
        return provider->AcquireMesh(*id, output);
    });
}

int32_t ReleaseMesh(uint64_t, void*, const MeshId*) {
    return Guarded(int32_t{1}, [] {
        std::lock_guard<std::mutex> guard(g_Meshing.mutex);
        return g_Meshing.recordExists ? int32_t{0} : int32_t{1};
    });
}

}  // namespace

namespace meshing {

#define VEYRA_MESHING_ENTRY_PRESENT(name, result, params) \
    &&!api.Missing(MeshingApi::k##name) && api.name != nullptr

bool IsCompleteMeshingApi(const MeshingApi& api) {
    return true VEYRA_MESHING_API(VEYRA_MESHING_ENTRY_PRESENT);
}

#undef VEYRA_MESHING_ENTRY_PRESENT

std::shared_ptr<MeshingProvider> CurrentProvider() {
    std::lock_guard<std::mutex> guard(g_Meshing.mutex);
    return g_Meshing.provider;
}

int32_t Initialize(uint64_t handle, void* userData) {
    return Guarded(int32_t{1}, [&] {
        auto* host = static_cast<HostMeshing*>(userData);
        if (host == nullptr) return int32_t{1};
        // 1. A complete table, or nothing is created.
        std::shared_ptr<MeshingApi> api = AcquireMeshingApi();
        if (!api || !IsCompleteMeshingApi(*api)) return int32_t{1};
        // 2. Record and provider, once.
        MeshProviderCallbacks* record;
        {
            std::lock_guard<std::mutex> guard(g_Meshing.mutex);
            if (!g_Meshing.recordExists) {
                auto provider = std::make_shared<MeshingProvider>(api, host);
                g_Meshing.record = {};
                g_Meshing.record.GetMeshInfos = ::GetMeshInfos;
                g_Meshing.record.AcquireMesh = ::AcquireMesh;
                g_Meshing.record.ReleaseMesh = ::ReleaseMesh;
                g_Meshing.provider = provider;
                provider->InitSettings();
                g_Meshing.record.userData = provider.get();
                g_Meshing.recordExists = true;
            }
            record = &g_Meshing.record;
        }
        // 3. Register (again) with the host.
        if (host->RegisterMeshProvider != nullptr) host->RegisterMeshProvider(handle, record);
        return int32_t{0};
    });
}

int32_t Start(uint64_t, void*) {
    return Guarded(int32_t{1}, [&] {
        std::shared_ptr<MeshingProvider> provider;
        {
            std::lock_guard<std::mutex> guard(g_Meshing.mutex);
            if (!g_Meshing.recordExists) return int32_t{1};
            provider = g_Meshing.provider;
        }
        return provider && provider->TryStart() ? int32_t{0} : int32_t{1};
    });
}

// Client, requests, settings and blocks stay as they are.
void Stop(uint64_t, void*) {}

void Shutdown(uint64_t, void*) {
    Guarded([&] {
        std::shared_ptr<MeshingProvider> provider;
        {
            std::lock_guard<std::mutex> guard(g_Meshing.mutex);
            if (!g_Meshing.recordExists) return;
            provider = g_Meshing.provider;
        }
        // Client destruction while the provider is still published, so the
        // stopped handler sees it; then nothing finds it any more.
        if (provider) provider->Shutdown();
        std::lock_guard<std::mutex> guard(g_Meshing.mutex);
        g_Meshing.provider.reset();
        g_Meshing.record.userData = nullptr;
        g_Meshing.recordExists = false;
    });
}

}  // namespace meshing
