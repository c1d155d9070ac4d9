// Scripting-layer exports of the meshing settings, the handlers and the
// per-vertex confidence. Each does nothing (returning 0, null or false)
// while there is no provider; null arguments are refused the same way.
//
// Threads: any (see meshing/meshing_provider.h).
#include "meshing/meshing_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "core/host_meshing_records.h"
#include "meshing/meshing_lifecycle.h"
#include "meshing/meshing_provider.h"

using namespace veyra;

// Host convention in, the vendor's stored: centre (x, y, -z), rotation
// (x, y, -z, -w), extents unchanged.
VEYRA_EXPORT void Veyra_MeshingSetBounds(const float* center, const float* rotation,
                                         const float* extents) {
    if (center == nullptr || rotation == nullptr || extents == nullptr) return;
    Guarded([&] {
        if (std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider()) {
            provider->SetBounds({{center[0], center[1], -center[2]},
                                 {rotation[0], rotation[1], -rotation[2], -rotation[3]},
                                 {extents[0], extents[1], extents[2]}});
        }
    });
}

VEYRA_EXPORT void Veyra_MeshingSetDensity(float density) {
    Guarded([&] {
        if (std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider()) {
            provider->SetDensity(density);
        }
    });
}

VEYRA_EXPORT void Veyra_MeshingSetBatchSize(int32_t batchSize) {
    Guarded([&] {
        if (std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider()) {
            provider->SetBatchSize(batchSize);
        }
    });
}

VEYRA_EXPORT void Veyra_MeshingUpdateSettings(const MeshingSettingsRecord* settings) {
    if (settings == nullptr) return;
    Guarded([&] {
        if (std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider()) {
            provider->UpdateSettings(*settings);
        }
    });
}

VEYRA_EXPORT uint8_t Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(
    StartedHandler started, StoppedHandler stopped) {
    return Guarded(uint8_t{0}, [&] {
        std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider();
        if (!provider) return uint8_t{0};
        provider->SetHandlers(started, stopped);
        return uint8_t{1};
    });
}

// The pointer stays valid until a later pass replaces or erases the block's
// data, or Shutdown.
VEYRA_EXPORT const float* Veyra_MeshingAcquireConfidence(const MeshId* id, uint32_t* count) {
    if (id == nullptr || count == nullptr) return nullptr;
    return Guarded(static_cast<const float*>(nullptr), [&]() -> const float* {
        std::shared_ptr<meshing::MeshingProvider> provider = meshing::CurrentProvider();
        return provider ? provider->AcquireConfidence(*id, count) : nullptr;
    });
}

// Has no effect: the confidence array stays the provider's.
VEYRA_EXPORT void Veyra_MeshingReleaseConfidence(const MeshId*) {}
