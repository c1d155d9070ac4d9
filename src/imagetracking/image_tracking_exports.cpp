// Scripting-layer exports of the image tracking provider and its change lists.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT void* Veyra_ImageTracking_Construct() { return nullptr; }
VEYRA_EXPORT void Veyra_ImageTracking_Destroy(void*) {}
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TryCreateNativeTracker(void*) { return 0; }
VEYRA_EXPORT uint8_t Veyra_ImageTracking_IsNativeTrackerHandleValid(void*) { return 0; }
VEYRA_EXPORT void Veyra_ImageTracking_SetDatabase(void*, void*) {}
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetReferenceImageStationary(void*, const void*,
                                                                        uint8_t) {
    return 0;
}
VEYRA_EXPORT void Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(
    void*, uint8_t) {}
VEYRA_EXPORT uint8_t
Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(void*) {
    return 0;
}
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(void*, int32_t) {
    return 0;
}
VEYRA_EXPORT int32_t Veyra_ImageTracking_GetMaximumNumberOfMovingImages(void*) { return 0; }
VEYRA_EXPORT void* Veyra_ImageTracking_AcquireChanges(void*, void**, uint32_t*, void**,
                                                      uint32_t*, void**, uint32_t*, uint32_t*) {
    return nullptr;
}
VEYRA_EXPORT void Veyra_ImageTracking_ReleaseChanges(void*) {}
