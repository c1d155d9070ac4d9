// Vendor conventions shared by every caller of the platform API tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/frame_uid.h"

// Result code of nearly every vendor function; 0 is success. A distinct type
// so that the API tables can tell result entries from the few that return
// something else (their fallbacks differ).
enum PlatformResult : uint32_t {
    kPlatformOk = 0,
    kPlatformPending = 1,
    kPlatformTimeout = 2,
    kPlatformLocked = 3,
    kPlatformUnspecifiedFailure = 4,
    kPlatformInvalidParam = 5,
    kPlatformAllocFailed = 6,
    kPlatformPrivilegeDenied = 7,
    kPlatformNotImplemented = 8,
    kSnapshotPoseNotFound = 0x87B80000u,
};
static_assert(sizeof(PlatformResult) == 4);

// Vendor handles; all bits set means no handle.
using PlatformHandle = uint64_t;
inline constexpr PlatformHandle kInvalidPlatformHandle = ~uint64_t{0};

// Opaque vendor snapshot; null means none.
using PlatformSnapshot = void*;

// The vendor's pose, right-handed: rotation first, then position.
struct PlatformTransform {
    float rotation[4];  // x, y, z, w
    float position[3];  // x, y, z
};
static_assert(sizeof(PlatformTransform) == 28);
static_assert(offsetof(PlatformTransform, rotation) == 0);
static_assert(offsetof(PlatformTransform, position) == 16);

namespace veyra::platform {

// Name of a result code: "Ok" to "NotImplemented" for 0 to 8, else "Unknown".
const char* ResultName(uint32_t result);

}  // namespace veyra::platform
