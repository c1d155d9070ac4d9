// The older per-frame entry points kept for the scripting layer.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT uint8_t Veyra_LegacyInitialize(void**) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyShutdown(void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGetSnapshot(void*, uint64_t*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_LegacyGetTransform(void*, uint32_t) { return 0; }

// 17 is the one OpenGL renderer this entry point accepts.
VEYRA_EXPORT uint8_t Veyra_LegacyIsGraphicsApiSupported(uint32_t renderer) {
    return renderer == 17 ? 1 : 0;
}
