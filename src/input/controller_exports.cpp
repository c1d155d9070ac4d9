// Scripting-layer exports of the controller service and its feedback.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT uint8_t Veyra_InputGetControllerTrackerActive() { return 0; }
VEYRA_EXPORT void Veyra_InputGetDefaultControllerConfiguration(void*) {}
VEYRA_EXPORT void Veyra_InputSetControllerConfiguration(const void*) {}
VEYRA_EXPORT void Veyra_InputSetControllerTrackerActive(uint8_t) {}
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternVibe(uint8_t, uint32_t, uint32_t) {
    return 0;
}
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternLED(uint8_t, uint32_t, uint32_t,
                                                             uint32_t) {
    return 0;
}
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternEffectLED(uint8_t, uint32_t, uint32_t,
                                                                   uint32_t, uint32_t,
                                                                   uint32_t) {
    return 0;
}
