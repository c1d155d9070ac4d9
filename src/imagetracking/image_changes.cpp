// AcquireChanges: the lists of images newly tracked, still tracked and no
// longer tracked, built in the ScratchArena, and the automatic stationary
// policy.
//
// Threads: the change-list thread only (see image_tracking_provider.h).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"
#include "imagetracking/scratch_arena.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"

namespace veyra::imagetracking {

namespace {

// Images updated under one hold of the snapshot lock.
constexpr size_t kImagesPerSnapshotHold = 32;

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
    return new (block) ImageChanges{
        {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
}

}  // namespace

ImageChanges* ImageTrackingProvider::AcquireChanges() {
    if (!IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::AcquireChanges(): Unable to acquire image tracking changes as "
            "m_TrackerHandle is not currently valid.\n");
        return NewImageChanges();
    }
    UpdateTrackedImageSetIfNecessary();
    ImageChanges* changes = NewImageChanges();
    if (changes == nullptr) return nullptr;
    m_CurrentIds.Clear();
    // Every id reported before the database changed goes to removed.
    if (m_DatabaseChanged != 0) {
        m_DroppedIds.Swap(m_ReportedIds);
        m_ReportedIds.Clear();
        m_DatabaseChanged = 0;
    }
    // A lowered limit makes the policy choose its moving images afresh.
    const size_t movingBefore = m_MovingIndices.Size();
    const uint32_t maxMoving = static_cast<uint32_t>(m_MaxMovingImages);  // 2^31 and up: no limit
    if (m_AutomaticStationaryPolicy != 0 && movingBefore > maxMoving) m_MovingIndices.Clear();
    // Each image's state from the vendor, and whether its id was reported
    // last time, first: so that each list is allocated once at its final
    // length and the arena holds the frame's lists without holes. The ids'
    // hashes were taken at activation.
    // The snapshot lock is held for a run of images at a time rather than
    // taken for each; their log lines follow in image order once it is let
    // go, and the input thread's snapshot waits at most one run.
    std::shared_ptr<perception::PerceptionStack> stack;
    uint32_t added = 0, updated = 0, removed = static_cast<uint32_t>(m_DroppedIds.Size());
    const size_t count = m_TrackedImages.size();
    ImageUpdateFailure failures[kImagesPerSnapshotHold];
    for (size_t first = 0; first < count; first += kImagesPerSnapshotHold) {
        const size_t last = std::min(count, first + kImagesPerSnapshotHold);
        bool failed = false;
        {
            perception::SnapshotPoseLookup poses(stack);
            for (size_t i = first; i < last; ++i) {
                TrackedImage& image = m_TrackedImages[i];
                image.native = reinterpret_cast<uint64_t>(&m_NativeRecords[i]);
                ImageUpdateFailure& failure = failures[i - first];
                UpdateTrackedImage(image, stack, poses, failure);
                failed |= failure.kind != ImageUpdateFailure::kNone;
            }
        }
        for (size_t i = first; i < last; ++i) {
            const TrackedImage& image = m_TrackedImages[i];
            if (failed) LogUpdateFailure(image, failures[i - first]);
            const bool reported = m_ReportedIds.Contains(image.trackableId, m_TrackedIdHashes[i]);
            m_WasReported[i] = reported ? 1 : 0;
            if (image.trackingState != kImageNotTracked) {
                ++(reported ? updated : added);
            } else if (reported) {
                ++removed;
            }
        }
    }
    stack.reset();
    changes->added = NewArenaArray<TrackedImage>(added);
    changes->updated = NewArenaArray<TrackedImage>(updated);
    changes->removed = NewArenaArray<TrackableId>(removed);
    m_DroppedIds.ForEach([&](const TrackableId& id) { Append(changes->removed, id); });
    m_DroppedIds.Clear();
    // The lists in image order; tracked images may become moving ones.
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        const TrackedImage& image = m_TrackedImages[i];
        const bool reported = m_WasReported[i] != 0;
        if (image.trackingState != kImageNotTracked) {
            Append(reported ? changes->updated : changes->added, image);
            const auto index = static_cast<uint32_t>(i);
            if (m_AutomaticStationaryPolicy != 0 && m_MovingIndices.Size() < maxMoving) {
                m_MovingIndices.Insert(index);
            }
            m_CurrentIds.Insert(image.trackableId, m_TrackedIdHashes[i]);
        } else if (reported) {
            Append(changes->removed, image.trackableId);
        }
    }
    ApplyStationaryPolicy(movingBefore);
    m_ReportedIds.Swap(m_CurrentIds);
    // The caller writes the outputs from the record.
    return changes;
}

// The policy's walk: images in m_MovingIndices move, up to the limit; all
// others stand.
// Also run when the set stayed as it was but the limit, the policy or the
// activated images changed: otherwise a limit of 0, or an image activated
// once the set is full, would leave images moving beyond the limit.
void ImageTrackingProvider::ApplyStationaryPolicy(size_t movingBefore) {
    if (m_AutomaticStationaryPolicy == 0 ||
        (m_MovingIndices.Size() == movingBefore && m_PolicyWalkPending == 0) ||
        m_TrackedImages.empty() || m_Database == nullptr) {
        return;
    }
    m_PolicyWalkPending = 0;
    const uint32_t maxMoving = static_cast<uint32_t>(m_MaxMovingImages);
    uint32_t placed = 0;
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        const auto index = static_cast<uint32_t>(i);
        bool moves = false;
        if (placed != maxMoving && m_MovingIndices.Contains(index)) {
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

}  // namespace veyra::imagetracking
