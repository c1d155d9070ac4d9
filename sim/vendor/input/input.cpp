// Input service: creation and the controller states.
#include "common/vendor_function.h"

extern "C" PlatformResult MLInputCreate(const void* options, PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLInputDestroy(PlatformHandle input) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputGetControllerState(PlatformHandle input,
                                                    ControllerInputState* states) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputSetControllerCallbacks(PlatformHandle input,
                                                        const ControllerCallbacks* callbacks,
                                                        void* user) {
    return sim::VendorCall(__func__, sim::Succeed);
}
