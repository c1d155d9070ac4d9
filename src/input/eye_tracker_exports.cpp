// Scripting-layer exports of the eye tracker switch: they set and read the
// export eye holder only, never the device commands' holder.
//
// Threads: the scripting layer's; the holder is guarded by its own lock.
#include "input/input_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "input/eye_tracking_data_source.h"

using namespace veyra;

VEYRA_EXPORT uint8_t Veyra_InputGetEyeTrackerActive() {
    return Guarded<uint8_t>(0, [] { return uint8_t{input::g_EyeTrackerExportHolder.IsActive()}; });
}

VEYRA_EXPORT void Veyra_InputSetEyeTrackerActive(uint8_t active) {
    Guarded([&] { input::g_EyeTrackerExportHolder.SetActive(active != 0); });
}
