// Eye tracker.
#include "common/vendor_function.h"
#include "simdevice/input_hooks.h"

extern "C" PlatformResult MLEyeTrackingCreate(PlatformHandle* out) {
    // A null out goes past the fault handling and on to the core. With a fault set and out not
    // null, the core creates no tracker.
    return sim::HandleCall(__func__, out,
                           [&] { return PlatformResult(simdevice_eye_create(out)); });
}

extern "C" PlatformResult MLEyeTrackingDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_eye_destroy(tracker)); });
}

extern "C" PlatformResult MLEyeTrackingGetState(PlatformHandle tracker, EyeTrackingState* out) {
    // Neither argument is checked here; the core's code is returned as it comes. Under an injected
    // result out is not written.
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_eye_state(tracker, out)); });
}

extern "C" PlatformResult MLEyeTrackingGetStaticData(PlatformHandle tracker,
                                                     EyeTrackingStaticData* out) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_eye_static_data(tracker, out)); });
}
