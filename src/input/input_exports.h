// The scripting layer's input exports: the controller tracker, its
// configuration and feedback, and the eye tracker switch. Each works on the
// live controller source only and does nothing (0) without one; the eye
// switch sets and reads the export eye holder, never the device commands'.
//
// Threads: the scripting layer's; the controller source guards its tracker
// itself and the export eye holder has a lock of its own.
#pragma once

#include <cstdint>

#include "core/export.h"
#include "input/controller_configuration.h"

VEYRA_EXPORT uint8_t Veyra_InputGetControllerTrackerActive();
// Writes 1 into all three flags; a null record is ignored.
VEYRA_EXPORT void Veyra_InputGetDefaultControllerConfiguration(ControllerConfiguration* out);
// Records the configuration (also without a source) and re-creates a live
// source's tracker with it; a null record is ignored.
VEYRA_EXPORT void Veyra_InputSetControllerConfiguration(
    const ControllerConfiguration* configuration);
// Creates or destroys the live source's tracker; the first call in the
// process records the default configuration first.
VEYRA_EXPORT void Veyra_InputSetControllerTrackerActive(uint8_t active);
// The feedback patterns: 1 when the vendor accepted the values, passed
// through unchanged, for controller `id`.
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternVibe(uint8_t id, uint32_t pattern,
                                                              uint32_t intensity);
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternLED(uint8_t id, uint32_t pattern,
                                                             uint32_t color, uint32_t duration);
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternEffectLED(uint8_t id, uint32_t effect,
                                                                   uint32_t speed, uint32_t pattern,
                                                                   uint32_t color,
                                                                   uint32_t duration);

// 1 while the export eye holder holds the eye tracking source.
VEYRA_EXPORT uint8_t Veyra_InputGetEyeTrackerActive();
// Non-zero: the export eye holder takes the eye tracking source, made if need
// be (it stays empty when that fails); zero: the holder lets it go.
VEYRA_EXPORT void Veyra_InputSetEyeTrackerActive(uint8_t active);
