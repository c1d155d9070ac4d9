// Scripting-layer exports of the reference-counted objects; a null object
// gives 0. A destructor that throws is stopped at the export.
#include "perception/perception_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "perception/rco.h"

using namespace veyra;

VEYRA_EXPORT int32_t Veyra_rco_retain(void* object) {
    return object == nullptr ? 0 : perception::rco_retain(object);
}

VEYRA_EXPORT int32_t Veyra_rco_release(void* object) {
    if (object == nullptr) return 0;
    return Guarded<int32_t>(0, [object] { return perception::rco_release(object); });
}

VEYRA_EXPORT int64_t Veyra_rco_retain_count(void* object) {
    return object == nullptr ? 0 : perception::rco_retain_count(object);
}
