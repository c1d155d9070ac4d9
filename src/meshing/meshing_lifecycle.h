// The "MagicLeap-Mesh" lifecycle callbacks that the plug-in entry registers,
// and the process-wide meshing provider with its MeshProviderCallbacks
// record (a PublishedProvider, core/published_provider.h): published by
// Initialize, retired by Shutdown.
//
// Threads: the lifecycle callbacks run on the thread on which the host drives
// its subsystems; the exports and the host's mesh callbacks hold the
// provider from any thread while they use it. A holder keeps it alive past
// Shutdown, which marks it shut down first (meshing_provider.h).
#pragma once

#include <cstdint>
#include <memory>

namespace veyra::platform {
struct MeshingApi;
}  // namespace veyra::platform

namespace veyra::meshing {

class MeshingProvider;

int32_t Initialize(uint64_t handle, void* userData);
int32_t Start(uint64_t handle, void* userData);
void Stop(uint64_t handle, void* userData);
void Shutdown(uint64_t handle, void* userData);

// Every entry the provider calls was found in the loaded library.
bool IsCompleteMeshingApi(const platform::MeshingApi& api);

// The live provider, held; empty before Initialize and after Shutdown.
std::shared_ptr<MeshingProvider> CurrentProvider();

}  // namespace veyra::meshing
