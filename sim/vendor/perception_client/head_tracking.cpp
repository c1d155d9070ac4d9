// Head tracker.
#include "common/vendor_function.h"
#include "simdevice/perception_hooks.h"

extern "C" PlatformResult MLHeadTrackingCreate(PlatformHandle* out) {
    // HandleCall first looks for a faulty handle to give out; only without one does the core
    // create a tracker.
    return sim::HandleCall(__func__, out, [&] {
        return static_cast<PlatformResult>(simdevice_head_tracker_create(out));
    });
}

extern "C" PlatformResult MLHeadTrackingDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_head_tracker_destroy(tracker));
    });
}

extern "C" PlatformResult MLHeadTrackingGetMapEvents(PlatformHandle tracker, uint64_t* out) {
    return sim::VendorCall(__func__, [&] {
        return static_cast<PlatformResult>(simdevice_head_tracker_map_events(tracker, out));
    });
}

extern "C" PlatformResult MLHeadTrackingGetState(PlatformHandle tracker, HeadTrackingState* out) {
    return sim::VendorCall(__func__, [&] {
        // Checked here because the core writes to the two locals below and never sees out.
        if (out == nullptr) return kPlatformInvalidParam;
        uint32_t mode = 0;
        float confidence = 0.0f;
        const auto result =
            static_cast<PlatformResult>(simdevice_head_tracker_state(tracker, &mode, &confidence));
        // The caller's record changes only on success; after a failure it keeps its earlier mode
        // and confidence instead of the zeros set above.
        if (result == kPlatformOk) {
            out->mode = mode;
            out->confidence = confidence;
        }
        return result;
    });
}

extern "C" PlatformResult MLHeadTrackingGetStaticData(PlatformHandle tracker, FrameUid* out) {
    return sim::VendorCall(__func__, [&] {
        // The check must come before the call, since the addresses of both halves of the frame id
        // are formed from out.
        if (out == nullptr) return kPlatformInvalidParam;
        return static_cast<PlatformResult>(
            simdevice_head_tracker_frame(tracker, &out->first, &out->second));
    });
}
