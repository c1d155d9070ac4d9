// Hand tracker. The variant build leaves out MLHandTrackingGetDataEx, so that
// the plug-in meets a loaded library that lacks one function.
#include "common/vendor_function.h"
#include "simdevice/input_hooks.h"

extern "C" PlatformResult MLHandTrackingCreate(PlatformHandle* out) {
    // Under a handle fault the caller gets Ok and a handle for which the core has made no tracker.
    return sim::HandleCall(__func__, out,
                           [&] { return PlatformResult(simdevice_hand_create(out)); });
}

extern "C" PlatformResult MLHandTrackingDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_hand_destroy(tracker)); });
}

extern "C" PlatformResult MLHandTrackingGetConfiguration(PlatformHandle tracker, void* out) {
    // Only counts the call: out is not filled in, even though the answer is Ok.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLHandTrackingGetData(PlatformHandle tracker, void* out) {
    // Also leaves out unwritten. Hand data from the core comes through MLHandTrackingGetDataEx.
    return sim::VendorCall(__func__, sim::Succeed);
}

#if !defined(SIM_WITHOUT_HAND_DATA_EX)
// Without this definition the declaration from the function list remains but the library exports
// no such symbol, so a lookup by name fails.
extern "C" PlatformResult MLHandTrackingGetDataEx(PlatformHandle tracker, HandTrackingData* out) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_hand_data(tracker, out)); });
}
#endif

extern "C" PlatformResult MLHandTrackingGetStaticData(PlatformHandle tracker, HandStaticData* out) {
    return sim::VendorCall(
        __func__, [&] { return PlatformResult(simdevice_hand_static_data(tracker, out)); });
}

extern "C" PlatformResult MLHandTrackingSetConfiguration(PlatformHandle tracker,
                                                         const HandTrackingConfiguration* config) {
    return sim::VendorCall(__func__, [&] {
        // The core takes raw bytes with no length, so the record's size and field order are part
        // of the agreement with it. A null config stays null through the cast.
        const auto* bytes = reinterpret_cast<const uint8_t*>(config);  // 20 bytes as passed
        return PlatformResult(simdevice_hand_configure(tracker, bytes));
    });
}
