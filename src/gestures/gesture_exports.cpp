// Scripting-layer exports of the hand and controller gestures.
#include <cstdint>

#include <memory>

#include "core/boundary.h"
#include "core/export.h"
#include "input/hand_tracking_data_source.h"

VEYRA_EXPORT uint8_t Veyra_GesturesCreate() { return 0; }
VEYRA_EXPORT void Veyra_GesturesGetDefaultConfiguration(void*) {}
VEYRA_EXPORT uint8_t Veyra_GesturesUpdateConfiguration(const void*) { return 0; }
VEYRA_EXPORT void Veyra_GesturesStart() {}
VEYRA_EXPORT void Veyra_GesturesStop() {}
VEYRA_EXPORT void Veyra_GesturesSetControllerGesturesEnabled(uint8_t) {}
// Until the gesture state lands: enabling hand gestures holds the hand
// source, so that the input provider reports the hands; disabling drops it.
VEYRA_EXPORT void Veyra_GesturesSetHandGesturesEnabled(uint8_t enabled) {
    static std::shared_ptr<HandTrackingDataSource> handSource;
    Guarded([&] {
        if (enabled == 0) {
            handSource.reset();
        } else if (!handSource) {
            handSource = AcquireHandTrackingDataSource();
        }
    });
}
VEYRA_EXPORT uint8_t Veyra_GesturesIsControllerGesturesEnabled() { return 0; }
VEYRA_EXPORT uint8_t Veyra_GesturesIsHandGesturesEnabled() { return 0; }
VEYRA_EXPORT const void* Veyra_GesturesGetKeyPoseGestureEventsPtr(uint32_t*, uint32_t*) {
    return nullptr;
}
VEYRA_EXPORT const void* Veyra_GesturesGetTouchpadGestureEventsPtr(uint32_t*, uint32_t*) {
    return nullptr;
}
