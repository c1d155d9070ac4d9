// Image tracker and its targets.
#include "common/vendor_function.h"

extern "C" PlatformResult MLImageTrackerAddTargetFromArray(PlatformHandle tracker,
                                                           const ImageTargetSettings* settings,
                                                           const void* pixels, uint32_t width,
                                                           uint32_t height, uint32_t format,
                                                           PlatformHandle* target) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(target); });
}

extern "C" PlatformResult MLImageTrackerAddTargetFromImageFile(PlatformHandle tracker,
                                                               const ImageTargetSettings* settings,
                                                               const char* path,
                                                               PlatformHandle* target) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(target); });
}

extern "C" PlatformResult MLImageTrackerCreate(const ImageTrackerSettings* settings,
                                               PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLImageTrackerDestroy(PlatformHandle tracker) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerGetTargetResult(PlatformHandle tracker,
                                                        PlatformHandle target,
                                                        ImageTargetResult* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerGetTargetStaticData(PlatformHandle tracker,
                                                            PlatformHandle target,
                                                            ImageTargetStaticData* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerInitSettings(ImageTrackerSettings* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerRemoveTarget(PlatformHandle tracker,
                                                     PlatformHandle target) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerUpdateSettings(PlatformHandle tracker,
                                                       const ImageTrackerSettings* settings) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLImageTrackerUpdateTargetSettings(PlatformHandle tracker,
                                                             PlatformHandle target,
                                                             const ImageTargetSettings* settings) {
    return sim::VendorCall(__func__, sim::Succeed);
}
