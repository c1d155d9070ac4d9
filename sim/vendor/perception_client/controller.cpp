// Controller tracker.
#include "common/vendor_function.h"
#include "simdevice/input_hooks.h"

extern "C" PlatformResult MLControllerCreate(const void* config, PlatformHandle* out) {
    // Gives a fresh handle from the shared counter without creating a tracker in the core, and
    // ignores config. A handle fault is not looked up here; MLControllerCreateEx does that.
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLControllerCreateEx(const ControllerConfiguration* config,
                                               PlatformHandle* out) {
    return sim::HandleCall(__func__, out, [&] {
        // A null config is passed on as null flags instead of being dereferenced.
        return PlatformResult(
            simdevice_controller_create(config == nullptr ? nullptr : config->flags, out));
    });
}

extern "C" PlatformResult MLControllerDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_controller_destroy(tracker)); });
}

extern "C" PlatformResult MLControllerGetState(PlatformHandle tracker,
                                               ControllerTrackingState* states) {
    // An injected result skips the core, leaving states as the caller had it.
    return sim::VendorCall(
        __func__, [&] { return PlatformResult(simdevice_controller_state(tracker, states)); });
}
