// The vendor platform's conventions as the simulated vendor libraries keep
// them: result codes, handles, the snapshot, coordinate-frame ids and the
// vendor's pose record.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace simdevice::vendor {

// What nearly every vendor function returns; 0 is success.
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
    kSnapshotPoseNotFound = 0x87B80000u,  // the frame is not in the snapshot
};
static_assert(sizeof(PlatformResult) == 4);

// Handles are passed by value; all bits set is no handle.
using PlatformHandle = uint64_t;
inline constexpr PlatformHandle kInvalidPlatformHandle = 0xFFFFFFFFFFFFFFFFull;

// A snapshot is opaque to its users; null is none.
using PlatformSnapshot = void*;

struct FrameUid {
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(FrameUid) == 16);
static_assert(offsetof(FrameUid, first) == 0);
static_assert(offsetof(FrameUid, second) == 8);

// Right-handed: the rotation first, then the position.
struct PlatformTransform {
    float rotation[4];  // x, y, z, w
    float position[3];  // x, y, z
};
static_assert(sizeof(PlatformTransform) == 28);
static_assert(offsetof(PlatformTransform, rotation) == 0);
static_assert(offsetof(PlatformTransform, position) == 16);

}  // namespace simdevice::vendor
