/*
 * Uses the result code as an index into a table in enum order: 4 gives "UnspecifiedFailure", while
 * 9 or kSnapshotPoseNotFound gives "Unknown".
 */
#include "platform/platform_types.h"

#include <iterator>

namespace veyra::platform {

const char* ResultName(uint32_t result) {
    static constexpr const char* kNames[] = {
        "Ok",           "Pending",     "Timeout",         "Locked",         "UnspecifiedFailure",
        "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented",
    };
    return result < std::size(kNames) ? kNames[result] : "Unknown";
}

}  // namespace veyra::platform
