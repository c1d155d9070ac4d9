// Scripting-layer exports of the hand and controller gestures, over the
// process-wide gesture state. Veyra_GesturesDestroy and Veyra_GesturesUpdate
// are the shared empty function (core/entry/plugin_entry.cpp).
#include "gestures/gesture_exports.h"

#include <cstdint>
#include <cstring>

#include "core/boundary.h"
#include "gestures/gesture_state.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_provider.h"

using namespace veyra;

namespace {

template <typename Event>
const void* HandOut(const std::vector<Event>& events, uint32_t* count, uint32_t* stride) {
    if (count != nullptr) *count = static_cast<uint32_t>(events.size());
    if (stride != nullptr) *stride = sizeof(Event);
    return events.empty() ? nullptr : events.data();
}

}  // namespace

VEYRA_EXPORT uint8_t Veyra_GesturesCreate() {
    return Guarded<uint8_t>(0, [] {
        return uint8_t{input::ConfigureHandTracking(input::kDefaultHandTrackingConfiguration)};
    });
}

// Bytes 10 and 11 keep what the caller had there.
VEYRA_EXPORT void Veyra_GesturesGetDefaultConfiguration(void* record) {
    if (record == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(record);
    std::memset(bytes, 1, offsetof(HandTrackingConfiguration, bytes10And11));
    std::memset(bytes + offsetof(HandTrackingConfiguration, value12), 0,
                sizeof(HandTrackingConfiguration) - offsetof(HandTrackingConfiguration, value12));
}

// A null record changes nothing and reports 0.
VEYRA_EXPORT uint8_t Veyra_GesturesUpdateConfiguration(const void* record) {
    if (record == nullptr) return 0;
    HandTrackingConfiguration configuration;
    std::memcpy(&configuration, record, sizeof configuration);
    return Guarded<uint8_t>(0,
                            [&] { return uint8_t{input::ConfigureHandTracking(configuration)}; });
}

VEYRA_EXPORT void Veyra_GesturesStart() { gestures::g_GestureState.Start(); }

VEYRA_EXPORT void Veyra_GesturesStop() {
    Guarded([] { gestures::g_GestureState.Stop(); });
}

VEYRA_EXPORT void Veyra_GesturesSetControllerGesturesEnabled(uint8_t enabled) {
    Guarded([&] { gestures::g_GestureState.SetControllerGesturesEnabled(enabled != 0); });
}

VEYRA_EXPORT void Veyra_GesturesSetHandGesturesEnabled(uint8_t enabled) {
    Guarded([&] { gestures::g_GestureState.SetHandGesturesEnabled(enabled != 0); });
}

VEYRA_EXPORT uint8_t Veyra_GesturesIsControllerGesturesEnabled() {
    return gestures::g_GestureState.IsControllerGesturesEnabled() ? 1 : 0;
}

VEYRA_EXPORT uint8_t Veyra_GesturesIsHandGesturesEnabled() {
    return gestures::g_GestureState.IsHandGesturesEnabled() ? 1 : 0;
}

// Null when the count is 0; valid until the next call of this export.
VEYRA_EXPORT const void* Veyra_GesturesGetKeyPoseGestureEventsPtr(uint32_t* count,
                                                                  uint32_t* stride) {
    if (count != nullptr) *count = 0;
    return Guarded<const void*>(nullptr, [&] {
        auto read = [](uint32_t hand, uint32_t* keyPose) {
            return input::TryGetLastKeyPose(static_cast<input::Hand>(hand), keyPose);
        };
        return HandOut(gestures::g_GestureState.CollectKeyPoseEvents(read), count, stride);
    });
}

// Null when the count is 0; valid until the next call of this export.
VEYRA_EXPORT const void* Veyra_GesturesGetTouchpadGestureEventsPtr(uint32_t* count,
                                                                   uint32_t* stride) {
    if (count != nullptr) *count = 0;
    return Guarded<const void*>(nullptr, [&] {
        return HandOut(gestures::g_GestureState.PublishTouchpadEvents(), count, stride);
    });
}
