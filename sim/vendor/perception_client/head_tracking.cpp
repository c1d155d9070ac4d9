// Head tracker.
#include "common/vendor_function.h"

extern "C" PlatformResult MLHeadTrackingCreate(PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLHeadTrackingDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLHeadTrackingGetMapEvents(PlatformHandle tracker, uint64_t* out) {
    return sim::VendorCall(__func__, [&] {
        if (out == nullptr) return kPlatformInvalidParam;
        *out = 0;
        return kPlatformOk;
    });
}

extern "C" PlatformResult MLHeadTrackingGetState(PlatformHandle tracker, HeadTrackingState* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLHeadTrackingGetStaticData(PlatformHandle tracker, FrameUid* out) {
    return sim::VendorCall(__func__, [&] {
        if (out == nullptr) return kPlatformInvalidParam;
        *out = FrameUid{tracker, 1};  // the head's coordinate frame
        return kPlatformOk;
    });
}
