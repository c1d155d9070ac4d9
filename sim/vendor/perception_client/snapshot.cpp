// Pose look-ups in a snapshot.
#include <cstring>
#include <iterator>

#include "common/vendor_function.h"
#include "simdevice/perception_hooks.h"

// Returns a string rather than a PlatformResult, so the call is only counted and does not run
// through VendorCall.
extern "C" const char* MLSnapshotGetResultString(uint32_t result) {
    sim::CountCall(__func__);
    // Indexed by result code, so the order is the numbering: 0 is "Ok", 5 is "InvalidParam", 8 is
    // "NotImplemented", and 9 falls through to "Unknown".
    static const char* const kNames[] = {
        "Ok",           "Pending",     "Timeout",         "Locked",        "UnspecifiedFailure",
        "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented"};
    if (result == kSnapshotPoseNotFound) return "PoseNotFound";
    return result < std::size(kNames) ? kNames[result] : "Unknown";
}

extern "C" PlatformResult MLSnapshotGetTransform(const void* snapshot, const FrameUid* id,
                                                 PlatformTransform* out) {
    return sim::VendorCall(__func__, [&] {
        if (snapshot == nullptr || id == nullptr || out == nullptr) return kPlatformInvalidParam;
        float transform[7];
        const auto result = static_cast<PlatformResult>(
            simdevice_snapshot_transform(snapshot, id->first, id->second, transform));
        // The pose lands in a local buffer first, so a failed look-up leaves the caller's
        // transform as it was; on Ok, 28 bytes are copied.
        if (result == kPlatformOk) std::memcpy(out, transform, sizeof transform);
        return result;
    });
}
