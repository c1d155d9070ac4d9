// Input service: creation, the controller callbacks and the controller states.
#include "common/vendor_function.h"
#include "simdevice/input_hooks.h"

// The options are ignored: the core is given only out. Under a handle fault the core creates
// nothing, yet the caller sees Ok and a faulty handle.
extern "C" PlatformResult MLInputCreate(const void* options, PlatformHandle* out) {
    return sim::HandleCall(__func__, out,
                           [&] { return PlatformResult(simdevice_input_create(out)); });
}

extern "C" PlatformResult MLInputDestroy(PlatformHandle input) {
    return sim::VendorCall(__func__,
                           [&] { return PlatformResult(simdevice_input_destroy(input)); });
}

extern "C" PlatformResult MLInputGetControllerState(PlatformHandle input,
                                                    ControllerInputState* states) {
    // An injected result returns before the core is asked, so states is then left unwritten.
    return sim::VendorCall(
        __func__, [&] { return PlatformResult(simdevice_input_controller_state(input, states)); });
}

extern "C" PlatformResult MLInputSetControllerCallbacks(PlatformHandle input,
                                                        const ControllerCallbacks* callbacks,
                                                        void* user) {
    // The user pointer is passed on beside the callbacks and is never read here.
    return sim::VendorCall(__func__, [&] {
        return PlatformResult(simdevice_input_set_callbacks(input, callbacks, user));
    });
}
