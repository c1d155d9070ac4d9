// Scripting-layer exports of the reference-counted objects.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT int32_t Veyra_rco_retain(void*) { return 0; }
VEYRA_EXPORT int32_t Veyra_rco_release(void*) { return 0; }
VEYRA_EXPORT int64_t Veyra_rco_retain_count(void*) { return 0; }
