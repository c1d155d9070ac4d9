// Scripting-layer exports of the hand and controller gestures.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT uint8_t Veyra_GesturesCreate() { return 0; }
VEYRA_EXPORT void Veyra_GesturesGetDefaultConfiguration(void*) {}
VEYRA_EXPORT uint8_t Veyra_GesturesUpdateConfiguration(const void*) { return 0; }
VEYRA_EXPORT void Veyra_GesturesStart() {}
VEYRA_EXPORT void Veyra_GesturesStop() {}
VEYRA_EXPORT void Veyra_GesturesSetControllerGesturesEnabled(uint8_t) {}
VEYRA_EXPORT void Veyra_GesturesSetHandGesturesEnabled(uint8_t) {}
VEYRA_EXPORT uint8_t Veyra_GesturesIsControllerGesturesEnabled() { return 0; }
VEYRA_EXPORT uint8_t Veyra_GesturesIsHandGesturesEnabled() { return 0; }
VEYRA_EXPORT const void* Veyra_GesturesGetKeyPoseGestureEventsPtr(uint32_t*, uint32_t*) {
    return nullptr;
}
VEYRA_EXPORT const void* Veyra_GesturesGetTouchpadGestureEventsPtr(uint32_t*, uint32_t*) {
    return nullptr;
}
