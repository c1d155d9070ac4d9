// Scripting-layer exports of the render parameters.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT void Veyra_RenderingSetParameter(const char*, float) {}
VEYRA_EXPORT uint8_t Veyra_RenderingTryGetParameter(const char*, float*) { return 0; }
VEYRA_EXPORT int32_t Veyra_RenderingGetDepthPrecision() { return 0; }
VEYRA_EXPORT void Veyra_RenderingSetDepthPrecision(int32_t) {}
VEYRA_EXPORT int32_t Veyra_RenderingGetFrameTimingHint() { return 0; }
VEYRA_EXPORT void Veyra_RenderingSetFrameTimingHint(int32_t) {}
