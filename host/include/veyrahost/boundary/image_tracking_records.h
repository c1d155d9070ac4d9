// What the engine's scripting layer passes to and reads from the image
// tracking exports: the reference image record of a database, the tracked
// image and native records of the change lists, and the change-list block
// with its three arrays (begin, end and capacity pointers each).
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data, read on the scripting layer's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veyrahost/boundary/pose.h"

namespace veyrahost {

// A 128-bit id as two 64-bit halves; the records carry their ids as raw
// 16 bytes, which a Guid128 is copied from and into.
struct Guid128 {
    uint64_t first;
    uint64_t second;

    friend bool operator==(const Guid128& a, const Guid128& b) {
        return a.first == b.first && a.second == b.second;
    }
};
static_assert(sizeof(Guid128) == 16);
static_assert(offsetof(Guid128, first) == 0);
static_assert(offsetof(Guid128, second) == 8);

// The device's target handle, then the address of the image's database.
using TrackableId = Guid128;

struct ReferenceImageRecord {
    uint8_t sourceImageGuid[16];
    uint8_t textureGuid[16];
    float size[2];
    uint64_t userValues[2];  // stored and handed back unchanged
};
static_assert(sizeof(ReferenceImageRecord) == 56);
static_assert(offsetof(ReferenceImageRecord, sourceImageGuid) == 0);
static_assert(offsetof(ReferenceImageRecord, textureGuid) == 16);
static_assert(offsetof(ReferenceImageRecord, size) == 32);
static_assert(offsetof(ReferenceImageRecord, userValues) == 40);

// Tracking states of TrackedImage::trackingState.
inline constexpr uint32_t kImageNotTracked = 0;
inline constexpr uint32_t kImageLimited = 1;
inline constexpr uint32_t kImageTracked = 2;

inline constexpr uint32_t kTrackedImageElementSize = 80;

struct TrackedImage {
    TrackableId trackableId;
    uint8_t sourceImageGuid[16];
    Pose pose;  // engine convention
    float size[2];
    uint32_t trackingState;
    uint64_t native;  // address of the image's NativeImageRecord
};
static_assert(sizeof(TrackedImage) == kTrackedImageElementSize);
static_assert(offsetof(TrackedImage, trackableId) == 0);
static_assert(offsetof(TrackedImage, sourceImageGuid) == 16);
static_assert(offsetof(TrackedImage, pose) == 32);
static_assert(offsetof(TrackedImage, pose.rotation) == 44);
static_assert(offsetof(TrackedImage, size) == 60);
static_assert(offsetof(TrackedImage, trackingState) == 68);
static_assert(offsetof(TrackedImage, native) == 72);

struct NativeImageRecord {
    uint32_t one;  // always 1
    uint32_t empty4;
    uint64_t target;
};
static_assert(sizeof(NativeImageRecord) == 16);
static_assert(offsetof(NativeImageRecord, one) == 0);
static_assert(offsetof(NativeImageRecord, target) == 8);

template <typename Element>
struct ChangeArray {
    Element* begin;
    Element* end;
    Element* capacity;
};
static_assert(sizeof(ChangeArray<TrackedImage>) == 24);
static_assert(offsetof(ChangeArray<TrackedImage>, end) == 8);
static_assert(offsetof(ChangeArray<TrackedImage>, capacity) == 16);

struct ImageChanges {
    ChangeArray<TrackedImage> added;
    ChangeArray<TrackedImage> updated;
    ChangeArray<TrackableId> removed;
};
static_assert(sizeof(ImageChanges) == 72);
static_assert(offsetof(ImageChanges, added) == 0);
static_assert(offsetof(ImageChanges, updated) == 24);
static_assert(offsetof(ImageChanges, removed) == 48);

}  // namespace veyrahost
