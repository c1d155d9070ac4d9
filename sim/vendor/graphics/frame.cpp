// The per-frame cycle: timing hint, begin, sync signals, end.
#include "common/vendor_function.h"
#include "simdevice/graphics_hooks.h"

// Succeeds without writing frame or buffers, so the caller's memory keeps what it held.
// MLGraphicsBeginFrameEx is the variant that reaches the core.
extern "C" PlatformResult MLGraphicsBeginFrame(PlatformHandle client, const void* params,
                                               void* frame, void* buffers) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsBeginFrameEx(PlatformHandle client,
                                                 const FrameParameters* params, FrameInfo* info) {
    // The frame handle lies inside info, so its address is taken only when info is not null. With
    // a null info HandleCall skips the fault and the core gets the null. Under a fault only
    // info->frame is written and the core begins no frame.
    return sim::HandleCall(__func__, info != nullptr ? &info->frame : nullptr, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_begin_frame(client, params, info));
    });
}

extern "C" PlatformResult MLGraphicsEndFrame(PlatformHandle client, PlatformHandle frame) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_end_frame(client, frame));
    });
}

extern "C" PlatformResult MLGraphicsInitFrameParams(void* params) {
    // Leaves params as the caller had it.
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsSetFrameTimingHint(PlatformHandle client, uint32_t hint) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_timing_hint(client, hint));
    });
}

extern "C" PlatformResult MLGraphicsSignalSyncObjectGL(PlatformHandle client, PlatformHandle sync) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_graphics_signal(client, sync));
    });
}
