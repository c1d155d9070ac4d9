// Graphics client lifetime, render targets and clip extents.
#include "common/vendor_function.h"

extern "C" PlatformResult MLGraphicsCreateClientGL(const GraphicsClientOptions* options,
                                                   uint64_t glContext, PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLGraphicsDestroyClient(PlatformHandle* client) {
    return sim::VendorCall(__func__, [&] { return sim::ClearHandle(client); });
}

extern "C" PlatformResult MLGraphicsEnableBlobCacheGL(PlatformHandle client) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsGetClientPerformanceInfo(PlatformHandle client,
                                                             PerformanceInfo* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsGetClipExtents(PlatformHandle client, LegacyClipExtents* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsGetClipExtentsEx(PlatformHandle client,
                                                     const ClipExtentsParams* params,
                                                     ClipExtents* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLGraphicsGetRenderTargets(PlatformHandle client,
                                                     RenderTargetsInfo* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}
