// Eye tracker.
#include "common/vendor_function.h"

extern "C" PlatformResult MLEyeTrackingCreate(PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLEyeTrackingDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLEyeTrackingGetState(PlatformHandle tracker, EyeTrackingState* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLEyeTrackingGetStaticData(PlatformHandle tracker,
                                                     EyeTrackingStaticData* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}
