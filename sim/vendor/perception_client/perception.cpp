// Perception service lifetime and frame snapshots.
#include "common/vendor_function.h"
#include "simdevice/perception_hooks.h"

// Unlike the other entries here, this one goes through HandleCall, which is given `out` as well as
// the body.
extern "C" PlatformResult MLPerceptionGetSnapshot(PlatformSnapshot* out) {
    return sim::HandleCall(
        __func__, out, [&] { return static_cast<PlatformResult>(simdevice_snapshot_take(out)); });
}

// The settings record carries nothing the simulated service reads.
extern "C" PlatformResult MLPerceptionInitSettings(PerceptionSettings* out) {
    // Only the pointer is checked: the record is not written, so on Ok it keeps the bytes the
    // caller had in it.
    return sim::VendorCall(__func__,
                           [&] { return out == nullptr ? kPlatformInvalidParam : kPlatformOk; });
}

extern "C" PlatformResult MLPerceptionReleaseSnapshot(PlatformSnapshot snap) {
    return sim::VendorCall(
        __func__, [&] { return static_cast<PlatformResult>(simdevice_snapshot_release(snap)); });
}

extern "C" PlatformResult MLPerceptionShutdown() {
    return sim::VendorCall(
        __func__, [] { return static_cast<PlatformResult>(simdevice_perception_shutdown()); });
}

extern "C" PlatformResult MLPerceptionStartup(PerceptionSettings* settings) {
    return sim::VendorCall(__func__, [&] {
        // Refused before the hook runs, so a call with null settings does not reach the simulated
        // device; the record's contents are not read.
        if (settings == nullptr) return kPlatformInvalidParam;
        return static_cast<PlatformResult>(simdevice_perception_startup());
    });
}
