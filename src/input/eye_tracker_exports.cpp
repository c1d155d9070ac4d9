// Scripting-layer exports of the eye tracker switch: they set and read the
// export eye holder only, never the device commands' holder.
//
// Threads: the scripting layer's; the holder is guarded by its own lock.
#include "input/input_exports.h"

#include <cstdint>
#include <mutex>

#include "core/boundary.h"
#include "core/shared_objects.h"
#include "input/eye_tracking_data_source.h"

namespace {

std::mutex g_ExportHolderMutex;

}  // namespace

VEYRA_EXPORT uint8_t Veyra_InputGetEyeTrackerActive() {
    return Guarded<uint8_t>(
        0, [] { return uint8_t{IsEyeHolderSet(g_EyeTrackerExportHolder, g_ExportHolderMutex)}; });
}

VEYRA_EXPORT void Veyra_InputSetEyeTrackerActive(uint8_t active) {
    Guarded([&] { SetEyeHolder(g_EyeTrackerExportHolder, g_ExportHolderMutex, active != 0); });
}
