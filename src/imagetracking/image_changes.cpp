// AcquireChanges and its per-image update: the lists of images newly
// tracked, still tracked and no longer tracked, built in the ScratchArena,
// and the automatic stationary policy.
//
// Threads: the change-list thread only (see image_tracking_provider.h).
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"
#include "imagetracking/scratch_arena.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"

namespace {

// Multiplied on the right of every image rotation.
constexpr float kRotationFix[4] = {
    std::bit_cast<float>(0x3f3244edu), std::bit_cast<float>(0xbdfb782cu),
    std::bit_cast<float>(0xbdfb782cu), std::bit_cast<float>(0xbf3244edu)};

// Hamilton product a ⊗ b, quaternions as (x, y, z, w).
void MultiplyRight(float a[4], const float b[4]) {
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    a[0] = x;
    a[1] = y;
    a[2] = z;
    a[3] = w;
}

bool Finite(const Pose& pose) {
    for (float value : pose.position) {
        if (!std::isfinite(value)) return false;
    }
    for (float value : pose.rotation) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

unsigned long Half(uint64_t value) { return static_cast<unsigned long>(value); }

template <typename T>
ArenaArray<T> NewArenaArray(uint32_t count) {
    if (count == 0) return {nullptr, nullptr, nullptr};
    T* begin = static_cast<T*>(ArenaAllocate(alignof(T), sizeof(T) * count));
    return {begin, begin, begin == nullptr ? nullptr : begin + count};
}

// Out of memory leaves a list short rather than writing past it.
template <typename T>
void Append(ArenaArray<T>& array, const T& value) {
    if (array.end != array.capacity) *array.end++ = value;
}

ImageChanges* NewImageChanges() {
    void* block = ArenaAllocate(alignof(ImageChanges), sizeof(ImageChanges));
    if (block == nullptr) return nullptr;
    return new (block) ImageChanges{{nullptr, nullptr, nullptr},
                                    {nullptr, nullptr, nullptr},
                                    {nullptr, nullptr, nullptr}};
}

}  // namespace

bool ImageTrackingProvider::UpdateTrackedImage(TrackedImage& image,
                                               std::shared_ptr<PerceptionStack>& stack) {
    const PlatformHandle tracker = TrackerHandle();
    const PlatformHandle target = image.trackableId.first;
    const Guid128 source = Guid128::FromBytes(image.sourceImageGuid);
    // 1.
    image.trackingState = kImageNotTracked;
    ImageTargetResult result{};
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetResult(tracker, target, &result);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Tracking status of image with "
            "sourceImageGuid { %lx%lx } failed due to internal device error.  See above for more "
            "details.\n",
            Half(source.first), Half(source.second));
        return false;
    }
    // 2.
    if (result.status == kTargetStatusTracked) {
        image.trackingState = kImageTracked;
    } else if (result.status == kTargetStatusLimited) {
        image.trackingState = kImageLimited;
    } else {
        return false;
    }
    // 3.
    ImageTargetStaticData data{};
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetStaticData(tracker, target, &data);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Unable to get coordinate frame unique "
            "identifier for image with sourceImageGuid { %lx%lx } due to internal device error.  "
            "See above for more details.\n",
            Half(source.first), Half(source.second));
        image.trackingState = kImageNotTracked;
        return false;
    }
    // 4. One stack reference serves the whole AcquireChanges; a pose that is
    // not finite counts as none.
    if (!stack) stack = AcquirePerceptionStack();
    Pose pose = image.pose;
    if (!TryGetPose(stack, "ImageTrackingProvider", &data.frame, &pose) || !Finite(pose)) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Unable to get pose for image with "
            "sourceImageGuid { %lx%lx } with coordinate frame unique identifier { %lx%lx } due "
            "to internal device error.  See above for more details.\n",
            Half(source.first), Half(source.second), Half(data.frame.first),
            Half(data.frame.second));
        image.trackingState = kImageNotTracked;
        return false;
    }
    // 5.
    MultiplyRight(pose.rotation, kRotationFix);
    image.pose = pose;
    return true;
}

ImageChanges* ImageTrackingProvider::AcquireChanges() {
    // 1.
    if (!IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::AcquireChanges(): Unable to acquire image tracking changes as "
            "m_TrackerHandle is not currently valid.\n");
        return NewImageChanges();
    }
    // 2.
    UpdateTrackedImageSetIfNecessary();
    // 3.
    ImageChanges* changes = NewImageChanges();
    if (changes == nullptr) return nullptr;
    m_CurrentIds.Clear();
    // 4. Every id reported before the database changed goes to removed.
    if (m_DatabaseChanged != 0) {
        m_DroppedIds.Swap(m_ReportedIds);
        m_ReportedIds.Clear();
        m_DatabaseChanged = 0;
    }
    // 5.
    const size_t movingBefore = m_MovingIndices.size();
    const uint32_t maxMoving = static_cast<uint32_t>(m_MaxMovingImages);  // 2^31 and up: no limit
    if (m_AutomaticStationaryPolicy != 0 && movingBefore > maxMoving) m_MovingIndices.clear();
    // 6. The vendor is asked first, so that each list is allocated once at
    // its final length and the arena holds the frame's lists without holes.
    std::shared_ptr<PerceptionStack> stack;
    uint32_t added = 0, updated = 0, removed = static_cast<uint32_t>(m_DroppedIds.Size());
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        TrackedImage& image = m_TrackedImages[i];
        image.native = reinterpret_cast<uint64_t>(&m_NativeRecords[i]);
        const bool tracked = UpdateTrackedImage(image, stack);
        const bool reported = m_ReportedIds.Contains(image.trackableId);
        if (tracked) {
            ++(reported ? updated : added);
        } else if (reported) {
            ++removed;
        }
    }
    stack.reset();
    changes->added = NewArenaArray<TrackedImage>(added);
    changes->updated = NewArenaArray<TrackedImage>(updated);
    changes->removed = NewArenaArray<TrackableId>(removed);
    m_DroppedIds.ForEach([&](const TrackableId& id) { Append(changes->removed, id); });
    m_DroppedIds.Clear();
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        const TrackedImage& image = m_TrackedImages[i];
        const bool reported = m_ReportedIds.Contains(image.trackableId);
        if (image.trackingState != kImageNotTracked) {
            Append(reported ? changes->updated : changes->added, image);
            const auto index = static_cast<uint32_t>(i);
            if (m_AutomaticStationaryPolicy != 0 && m_MovingIndices.size() < maxMoving &&
                m_MovingIndices.count(index) == 0) {
                m_MovingIndices.insert(index);
            }
            m_CurrentIds.Insert(image.trackableId);
        } else if (reported) {
            Append(changes->removed, image.trackableId);
        }
    }
    // 7.
    ApplyStationaryPolicy(movingBefore);
    // 8.
    m_ReportedIds.Swap(m_CurrentIds);
    // 9. The caller writes the outputs from the record.
    return changes;
}

// Step 7: images in m_MovingIndices move, up to the limit; all others stand.
// Also run when the set stayed as it was but the limit, the policy or the
// activated images changed: otherwise a limit of 0, or an image activated
// once the set is full, would leave images moving beyond the limit.
void ImageTrackingProvider::ApplyStationaryPolicy(size_t movingBefore) {
    if (m_AutomaticStationaryPolicy == 0 ||
        (m_MovingIndices.size() == movingBefore && m_PolicyWalkPending == 0) ||
        m_TrackedImages.empty() || m_Database == nullptr) {
        return;
    }
    m_PolicyWalkPending = 0;
    const uint32_t maxMoving = static_cast<uint32_t>(m_MaxMovingImages);
    uint32_t placed = 0;
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        const auto index = static_cast<uint32_t>(i);
        bool moves = false;
        if (placed != maxMoving && m_MovingIndices.count(index) != 0) {
            moves = true;
            ++placed;
        }
        ReferenceImageRecord record;
        if (!m_Database->TryGetRecord(index, &record)) break;
        TrySetReferenceImageStationary(Guid128::FromBytes(record.textureGuid), !moves);
    }
}

void ImageTrackingProvider::SetAutomaticStationaryPolicy(bool on) {
    if (on && m_AutomaticStationaryPolicy == 0) m_PolicyWalkPending = 1;
    m_AutomaticStationaryPolicy = on ? 1 : 0;
}

void ImageTrackingProvider::SetMaxMovingImages(int32_t count) {
    if (count != m_MaxMovingImages) m_PolicyWalkPending = 1;
    m_MaxMovingImages = count;
}

void ReleaseImageChanges(ImageChanges* changes) {
    if (changes == nullptr) return;
    ArenaFree(changes->removed.begin);
    ArenaFree(changes->updated.begin);
    ArenaFree(changes->added.begin);
    ArenaFree(changes);
}
