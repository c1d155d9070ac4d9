// Scripting-layer exports of the meshing settings and confidence.
#include <cstdint>

#include "core/export.h"

using StartedHandler = void (*)(uint64_t);
using StoppedHandler = void (*)();

VEYRA_EXPORT void Veyra_MeshingSetBounds(const float*, const float*, const float*) {}
VEYRA_EXPORT void Veyra_MeshingSetDensity(float) {}
VEYRA_EXPORT void Veyra_MeshingSetBatchSize(int32_t) {}
VEYRA_EXPORT void Veyra_MeshingUpdateSettings(const void*) {}
VEYRA_EXPORT uint8_t Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(
    StartedHandler, StoppedHandler) {
    return 0;
}
VEYRA_EXPORT const float* Veyra_MeshingAcquireConfidence(const void*, uint32_t*) {
    return nullptr;
}
VEYRA_EXPORT void Veyra_MeshingReleaseConfidence(const void*) {}
