// Pose look-ups in a snapshot.
#include <iterator>

#include "common/vendor_function.h"

extern "C" const char* MLSnapshotGetResultString(uint32_t result) {
    sim::CountCall(__func__);
    static const char* const kNames[] = {
        "Ok",           "Pending",     "Timeout",         "Locked",        "UnspecifiedFailure",
        "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented"};
    if (result == kSnapshotPoseNotFound) return "PoseNotFound";
    return result < std::size(kNames) ? kNames[result] : "Unknown";
}

// Every frame sits at the origin, unrotated, until the pose model lands.
extern "C" PlatformResult MLSnapshotGetTransform(const void* snapshot, const FrameUid* id,
                                                 PlatformTransform* out) {
    return sim::VendorCall(__func__, [&] {
        if (snapshot == nullptr || id == nullptr || out == nullptr) return kPlatformInvalidParam;
        *out = PlatformTransform{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
        return kPlatformOk;
    });
}
