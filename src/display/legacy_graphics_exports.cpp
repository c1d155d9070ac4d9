// The older frame-by-frame graphics interface of the scripting layer.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsInitialize(void** out) {
    if (out != nullptr) *out = nullptr;
    return 0;
}
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsShutdown(void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsAcquireFrame(void*, const float*, void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsEndEye(void*, uint32_t) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsReleaseFrame(void*, void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetCullingExtents(void*, void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetPerformanceMetrics(void*, void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetRenderInformation(void*, void*) { return 0; }
VEYRA_EXPORT uint32_t Veyra_LegacyGraphicsGetTextureLayout() { return 1; }
