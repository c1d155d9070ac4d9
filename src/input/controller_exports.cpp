// Scripting-layer exports of the controller service and its feedback. Each
// works on the live source only and does nothing without one.
//
// Threads: the scripting layer's; the source guards its tracker itself.
#include "input/input_exports.h"

#include <atomic>
#include <cstdint>

#include "core/boundary.h"
#include "input/controller_data_source.h"

using namespace veyra;

namespace {

// This path's own first-use flag; the device commands keep another.
std::atomic<bool> g_ExportDefaultApplied{false};

}  // namespace

// Gives 1 or 0; with no live source FindControllerDataSource gives an empty reference, which reads
// as not active.
VEYRA_EXPORT uint8_t Veyra_InputGetControllerTrackerActive() {
    return Guarded<uint8_t>(
        0, [] { return uint8_t{input::IsTrackerActive(input::FindControllerDataSource())}; });
}

// Copies the constant {1, 1, 1}, so it works without a source; the configuration in force is
// separate and is all zero at load.
VEYRA_EXPORT void Veyra_InputGetDefaultControllerConfiguration(ControllerConfiguration* out) {
    if (out != nullptr) *out = input::kDefaultControllerConfiguration;
}

VEYRA_EXPORT void Veyra_InputSetControllerConfiguration(
    const ControllerConfiguration* configuration) {
    // Checked before the lambda dereferences the pointer; a null leaves the recorded configuration
    // as it was.
    if (configuration == nullptr) return;
    Guarded([&] {
        input::SetControllerConfiguration(input::FindControllerDataSource(), *configuration);
    });
}

// The first call here records the default configuration, replacing one set earlier through
// Veyra_InputSetControllerConfiguration, which leaves g_ExportDefaultApplied alone.
VEYRA_EXPORT void Veyra_InputSetControllerTrackerActive(uint8_t active) {
    Guarded([&] { input::SwitchTracker(g_ExportDefaultApplied, active); });
}

// Gives 1 on success, the reverse of HandleDeviceCommand, where 0 means success. A 0 does not tell
// a missing source from a vendor refusal.
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternVibe(uint8_t id, uint32_t pattern,
                                                              uint32_t intensity) {
    return Guarded<uint8_t>(0, [&] {
        return uint8_t{input::StartFeedbackPatternVibe(input::FindControllerDataSource(), id,
                                                       pattern, intensity)};
    });
}

VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternLED(uint8_t id, uint32_t pattern,
                                                             uint32_t color, uint32_t duration) {
    return Guarded<uint8_t>(0, [&] {
        return uint8_t{input::StartFeedbackPatternLED(input::FindControllerDataSource(), id,
                                                      pattern, color, duration)};
    });
}

// Five neighbouring arguments share one type, so a swapped pair still compiles. The order effect,
// speed, pattern, color, duration matches the values v[0] to v[4] of the kLedEffect command.
VEYRA_EXPORT uint8_t Veyra_StartControllerFeedbackPatternEffectLED(uint8_t id, uint32_t effect,
                                                                   uint32_t speed, uint32_t pattern,
                                                                   uint32_t color,
                                                                   uint32_t duration) {
    return Guarded<uint8_t>(0, [&] {
        return uint8_t{input::StartFeedbackPatternEffectLED(
            input::FindControllerDataSource(), id, effect, speed, pattern, color, duration)};
    });
}
