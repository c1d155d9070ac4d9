// Scripting-layer exports of the eye tracker switch.
#include <cstdint>

#include "core/export.h"

VEYRA_EXPORT uint8_t Veyra_InputGetEyeTrackerActive() { return 0; }
VEYRA_EXPORT void Veyra_InputSetEyeTrackerActive(uint8_t) {}
