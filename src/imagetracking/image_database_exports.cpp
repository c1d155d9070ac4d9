// Scripting-layer exports of the reference image database.
#include <cstdint>

#include "core/export.h"
#include "imagetracking/reference_image_record.h"

VEYRA_EXPORT void* Veyra_ImageDatabase_Construct() { return nullptr; }
VEYRA_EXPORT uint8_t Veyra_ImageDatabase_AddImage(void*, void*, const ReferenceImageRecord*,
                                                  const void*, uint32_t, uint32_t, const char*) {
    return 0;
}
VEYRA_EXPORT uint32_t Veyra_ImageDatabase_GetReferenceImageCount(void*) { return 0; }
VEYRA_EXPORT ReferenceImageRecord Veyra_ImageDatabase_GetReferenceImageAt(void*, uint32_t) {
    return ReferenceImageRecord{};
}
