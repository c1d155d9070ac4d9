// The records the scripting layer reads from the change lists: tracked
// images, their native records, and the ImageChanges block with its three
// arrays, all in the ScratchArena (imagetracking/scratch_arena.h).
//
// Threads: plain data; built and released on the change-list thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pose.h"
#include "imagetracking/guid128.h"

// Tracking states reported in TrackedImage::trackingState.
inline constexpr uint32_t kImageNotTracked = 0;
inline constexpr uint32_t kImageLimited = 1;
inline constexpr uint32_t kImageTracked = 2;

// The vendor target handle, then the address of the ImageDatabase.
using TrackableId = Guid128;

struct NativeImageRecord {
    uint32_t one;  // always 1
    uint32_t unused;
    uint64_t target;
};
static_assert(sizeof(NativeImageRecord) == 16);
static_assert(offsetof(NativeImageRecord, target) == 8);

struct TrackedImage {
    TrackableId trackableId;
    uint8_t sourceImageGuid[16];
    Pose pose;  // host convention
    float size[2];
    uint32_t trackingState;
    // Address of the image's NativeImageRecord; the target handle until the
    // first AcquireChanges points it there.
    uint64_t native;
};
static_assert(sizeof(TrackedImage) == 80);
static_assert(offsetof(TrackedImage, sourceImageGuid) == 16);
static_assert(offsetof(TrackedImage, pose) == 32);
static_assert(offsetof(TrackedImage, size) == 60);
static_assert(offsetof(TrackedImage, trackingState) == 68);
static_assert(offsetof(TrackedImage, native) == 72);

inline constexpr uint32_t kTrackedImageElementSize = sizeof(TrackedImage);

// A growable array as three pointers; storage from the ScratchArena.
template <typename T>
struct ArenaArray {
    T* begin;
    T* end;
    T* capacity;

    uint32_t Size() const { return static_cast<uint32_t>(end - begin); }
};
static_assert(sizeof(ArenaArray<TrackedImage>) == 24);

struct ImageChanges {
    ArenaArray<TrackedImage> added;
    ArenaArray<TrackedImage> updated;
    ArenaArray<TrackableId> removed;
};
static_assert(sizeof(ImageChanges) == 72);
static_assert(offsetof(ImageChanges, added) == 0);
static_assert(offsetof(ImageChanges, updated) == 24);
static_assert(offsetof(ImageChanges, removed) == 48);
