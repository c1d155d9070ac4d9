// Keyboard, tablet and device-list functions: resolved by the plug-in, never
// called by it.
#include "common/vendor_function.h"

extern "C" PlatformResult MLInputGetConnectedDevices(PlatformHandle input, void* out) {
    // Answers Ok but writes nothing to out, so the caller finds there whatever it put in before
    // the call.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputGetKeyboardState(PlatformHandle input, void* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputGetTabletDeviceStates(PlatformHandle input, void* out,
                                                       uint32_t* count) {
    return sim::VendorCall(__func__, [&] {
        // A count of 0 reports no tablets, so out needs no writing. A null count is accepted, and
        // under an injected result the count stays as it was.
        if (count != nullptr) *count = 0;
        return kPlatformOk;
    });
}

extern "C" PlatformResult MLInputReleaseConnectedDevicesList(PlatformHandle input, void* list) {
    // There is nothing to free, because MLInputGetConnectedDevices hands out no list.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputReleaseTabletDeviceStates(PlatformHandle input, void* states) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputSetKeyboardCallbacks(PlatformHandle input, const void* callbacks,
                                                      void* user) {
    // The callbacks and user pointer are dropped, so no keyboard event can reach the caller
    // through them.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputSetTabletDeviceCallbacks(PlatformHandle input,
                                                          const void* callbacks, void* user) {
    return sim::VendorCall(__func__, sim::Succeed);
}
