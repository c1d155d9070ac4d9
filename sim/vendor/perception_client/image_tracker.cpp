// Image tracker and its targets (behaviour in the core's
// image_tracking_tracker.cpp).
#include "common/vendor_function.h"
#include "simdevice/image_tracking_hooks.h"

namespace {

// The core answers with plain 32-bit numbers. The cast changes the type only, so the core's codes
// must have the same values as PlatformResult.
PlatformResult Result(uint32_t result) { return static_cast<PlatformResult>(result); }

}  // namespace

extern "C" PlatformResult MLImageTrackerAddTargetFromArray(PlatformHandle tracker,
                                                           const ImageTargetSettings* settings,
                                                           const void* pixels, uint32_t width,
                                                           uint32_t height, uint32_t format,
                                                           PlatformHandle* target) {
    // The handle at stake is the target, not the tracker. Under a fault the core adds no target
    // and the pixels are not read, yet the caller sees Ok. A null target skips the fault and is
    // passed to the core.
    return sim::HandleCall(__func__, target, [&] {
        return Result(simdevice_image_tracker_add_target(tracker, settings, pixels, width, height,
                                                         format, target));
    });
}

// Files are not simulated.
extern "C" PlatformResult MLImageTrackerAddTargetFromImageFile(PlatformHandle,
                                                               const ImageTargetSettings*,
                                                               const char*, PlatformHandle*) {
    // A plain VendorCall, since no target is ever handed out: the target pointer is left
    // unwritten. An injected result still takes precedence over the fixed answer.
    return sim::VendorCall(__func__, [] { return kPlatformNotImplemented; });
}

extern "C" PlatformResult MLImageTrackerCreate(const ImageTrackerSettings* settings,
                                               PlatformHandle* out) {
    // Settings reach the core only when no result is injected and no handle fault applies;
    // otherwise no tracker is created.
    return sim::HandleCall(__func__, out,
                           [&] { return Result(simdevice_image_tracker_create(settings, out)); });
}

extern "C" PlatformResult MLImageTrackerDestroy(PlatformHandle tracker) {
    // Takes the handle by value, so the caller's copy keeps its old number after the tracker is
    // destroyed.
    return sim::VendorCall(__func__,
                           [&] { return Result(simdevice_image_tracker_destroy(tracker)); });
}

extern "C" PlatformResult MLImageTrackerGetTargetResult(PlatformHandle tracker,
                                                        PlatformHandle target,
                                                        ImageTargetResult* out) {
    return sim::VendorCall(__func__, [&] {
        // Both handles go to the core as passed, including a faulty target from
        // MLImageTrackerAddTargetFromArray, so the core's answer to such a handle is what the
        // caller sees.
        return Result(simdevice_image_tracker_target_result(tracker, target, out));
    });
}

extern "C" PlatformResult MLImageTrackerGetTargetStaticData(PlatformHandle tracker,
                                                            PlatformHandle target,
                                                            ImageTargetStaticData* out) {
    return sim::VendorCall(__func__, [&] {
        // An injected result returns before the core is called, and out then keeps its earlier
        // contents.
        return Result(simdevice_image_tracker_target_static_data(tracker, target, out));
    });
}

extern "C" PlatformResult MLImageTrackerInitSettings(ImageTrackerSettings* out) {
    // The starting values come from the core. A caller must look at the result before using the
    // record, because an injected one leaves it unfilled.
    return sim::VendorCall(__func__,
                           [&] { return Result(simdevice_image_tracker_init_settings(out)); });
}

extern "C" PlatformResult MLImageTrackerRemoveTarget(PlatformHandle tracker,
                                                     PlatformHandle target) {
    // The target is named together with its tracker, in the same order as the core takes them.
    return sim::VendorCall(
        __func__, [&] { return Result(simdevice_image_tracker_remove_target(tracker, target)); });
}

extern "C" PlatformResult MLImageTrackerUpdateSettings(PlatformHandle tracker,
                                                       const ImageTrackerSettings* settings) {
    return sim::VendorCall(__func__, [&] {
        // Changes the settings of the tracker as a whole; those of a single target go through
        // MLImageTrackerUpdateTargetSettings.
        return Result(simdevice_image_tracker_update_settings(tracker, settings));
    });
}

extern "C" PlatformResult MLImageTrackerUpdateTargetSettings(PlatformHandle tracker,
                                                             PlatformHandle target,
                                                             const ImageTargetSettings* settings) {
    return sim::VendorCall(__func__, [&] {
        // An injected result stops the new settings from reaching the core, so the target keeps
        // those it had.
        return Result(simdevice_image_tracker_update_target(tracker, target, settings));
    });
}
