// The scripting layer's hand and controller gestures, over the process-wide
// gesture state (gesture_state.h). The configuration records are the 20-byte
// HandTrackingConfiguration; the event arrays hold the records of
// gesture_records.h.
//
// Threads: the scripting layer's one thread; the touch-pad events are guarded
// against the controller callbacks by the gesture state's event lock.
#pragma once

#include <cstdint>

#include "core/export.h"

// Hands the built-in hand-tracking configuration (switches on, the rest 0) to
// the live hand tracker, or keeps it for the next one; 0 only when the live
// tracker refuses it.
VEYRA_EXPORT uint8_t Veyra_GesturesCreate();
// Writes 1 into bytes 0 to 9 and 0 into bytes 12 to 19; bytes 10 and 11 keep
// what the caller had there. A null record is ignored.
VEYRA_EXPORT void Veyra_GesturesGetDefaultConfiguration(void* record);
// Applies the caller's configuration as Veyra_GesturesCreate does its own; a
// null record changes nothing and gives 0.
VEYRA_EXPORT uint8_t Veyra_GesturesUpdateConfiguration(const void* record);
VEYRA_EXPORT void Veyra_GesturesStart();
// Disables controller and hand gestures, then clears the started flag.
VEYRA_EXPORT void Veyra_GesturesStop();
VEYRA_EXPORT void Veyra_GesturesSetControllerGesturesEnabled(uint8_t enabled);
VEYRA_EXPORT void Veyra_GesturesSetHandGesturesEnabled(uint8_t enabled);
// 1 only while started and holding the controller source.
VEYRA_EXPORT uint8_t Veyra_GesturesIsControllerGesturesEnabled();
// 1 only while started and holding the hand source.
VEYRA_EXPORT uint8_t Veyra_GesturesIsHandGesturesEnabled();
// Both hands' key-pose changes since the last call, an end and a start event
// each (stride 32); null when there are none. Valid until the next call.
VEYRA_EXPORT const void* Veyra_GesturesGetKeyPoseGestureEventsPtr(uint32_t* count,
                                                                  uint32_t* stride);
// The touch-pad events received since the last call (stride 64); null when
// there are none. Valid until the next call.
VEYRA_EXPORT const void* Veyra_GesturesGetTouchpadGestureEventsPtr(uint32_t* count,
                                                                   uint32_t* stride);
// Do nothing: the empty function of ZylkoPluginUnload (core/entry/plugin_entry.cpp).
VEYRA_EXPORT void Veyra_GesturesDestroy();
VEYRA_EXPORT void Veyra_GesturesUpdate();
