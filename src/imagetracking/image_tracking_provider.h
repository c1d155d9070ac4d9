// The image tracking provider: the vendor image tracker, the registration of
// reference images with it, the hand-over of an ImageDatabase, the
// stationary settings of single images (image_registration.cpp) and the
// per-frame change lists (tracked_image_set.cpp, tracked_image_update.cpp,
// image_changes.cpp). A reference-counted object
// (perception/rco.h) that the scripting layer holds by pointer.
//
// Threads: TryRegisterImage runs on the database's worker threads;
// m_ImagesMutex guards m_RegisteredImages. Everything else (AcquireChanges,
// ReleaseChanges, SetDatabase, the policy functions,
// TrySetReferenceImageStationary) comes from one thread and is unlocked but
// for m_HandleMutex, which guards the store of m_TrackerHandle and the body
// of SetDatabase. m_TrackerHandle is atomic because the workers read it.
// Lock order: m_ImagesMutex, then a database's lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "imagetracking/guid128.h"
#include "imagetracking/image_index_set.h"
#include "imagetracking/image_tracker_records.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/trackable_id_set.h"
#include "imagetracking/tracked_image_records.h"
#include "platform/api_tables.h"
#include "platform/platform_types.h"

namespace veyra::perception {
class PerceptionStack;
class SnapshotPoseLookup;
}  // namespace veyra::perception

namespace veyra::imagetracking {

class ImageDatabase;

// The tracker's settings at creation.
inline constexpr uint32_t kTrackerTargetLimit = 25;
inline constexpr int32_t kDefaultMaxMovingImages = 25;

// What went wrong in one image's update, for its log line.
struct ImageUpdateFailure {
    enum Kind : uint8_t { kNone, kStatus, kStaticData, kPose };
    Kind kind = kNone;
    PlatformResult lookupResult = kPlatformOk;  // kPose: the snapshot's refusal, if it made one
    FrameUid frame{};                           // kPose: the frame looked up
};

struct RegisteredImage {
    PlatformHandle target = kInvalidPlatformHandle;
    std::string name;
    float longerSide = 0.0f;
    uint8_t stationary = 0;

    // The vendor's settings record of this target; the name stays valid for
    // as long as the entry (entries are never removed or renamed).
    TargetSettingsRecord TargetSettings(uint8_t stationaryFlag, uint8_t enabled) const {
        return TargetSettingsRecord{name.c_str(), longerSide, stationaryFlag, enabled, {}};
    }
};

// The side the vendor is given as the image's size: the larger of the two.
inline float LargerSide(const ReferenceImageRecord& record) {
    return std::max(record.size[0], record.size[1]);
}

class ImageTrackingProvider {
public:
    // A new provider holding one reference; null when out of memory.
    static ImageTrackingProvider* Create();

    explicit ImageTrackingProvider(std::shared_ptr<platform::ImageTrackerApi> api) noexcept;
    // Destroys the tracker and drops the database.
    virtual ~ImageTrackingProvider();
    ImageTrackingProvider(const ImageTrackingProvider&) = delete;
    ImageTrackingProvider& operator=(const ImageTrackingProvider&) = delete;

    bool TryCreateNativeTracker();
    bool IsNativeTrackerHandleValid() const { return TrackerHandle() != kInvalidPlatformHandle; }
    void SetDatabase(ImageDatabase* database);
    // On the caller's thread (a worker of the database).
    bool TryRegisterImage(const ReferenceImageRecord& record, const void* pixels, uint32_t width,
                          uint32_t height, const char* name);
    bool TrySetReferenceImageStationary(const Guid128& textureGuid, bool stationary);

    void SetAutomaticStationaryPolicy(bool on);
    uint8_t AutomaticStationaryPolicy() const { return m_AutomaticStationaryPolicy; }
    void SetMaxMovingImages(int32_t count);
    int32_t MaxMovingImages() const { return m_MaxMovingImages; }
    uint32_t MovingImageCount() const { return m_MovingImageCount; }

    // The change list of this frame, from the ScratchArena (image_changes.cpp).
    ImageChanges* AcquireChanges();

    // State for tests and the demo.
    PlatformHandle TrackerHandle() const { return m_TrackerHandle.load(std::memory_order_acquire); }
    const TrackerSettingsRecord& TrackerSettings() const { return m_TrackerSettings; }
    const std::vector<TrackedImage>& TrackedImages() const { return m_TrackedImages; }
    std::unordered_set<uint32_t> MovingIndices() const { return m_MovingIndices.ToSet(); }
    bool TryGetRegisteredImage(const Guid128& textureGuid, RegisteredImage* out);

private:
    bool UpdateTrackerSettings();
    // The vendor's settings of one target; true when it takes them.
    bool TryUpdateTargetSettings(PlatformHandle tracker, PlatformHandle target,
                                 const TargetSettingsRecord& settings) const;
    // tracked_image_set.cpp: the deactivation of the previous database's
    // images after a database change, then the activation of the current
    // one's.
    void UpdateTrackedImageSetIfNecessary();
    void DeactivateTrackedImages();
    void ActivateDatabaseImages();
    // One image of the database activated and appended to the tracked
    // images; false when it cannot be yet, with a log line when its
    // registration is missing or the vendor refuses.
    bool TryActivateImage(ImageDatabase& database, uint32_t index, PlatformHandle tracker);
    // tracked_image_update.cpp; `stack` is taken on first need and kept for
    // the rest of the AcquireChanges, and `poses` holds its snapshot lock for
    // a run of images. A failure is noted in `failure`, and logged by
    // LogUpdateFailure once the lock is let go.
    bool UpdateTrackedImage(TrackedImage& image,
                            std::shared_ptr<perception::PerceptionStack>& stack,
                            perception::SnapshotPoseLookup& poses, ImageUpdateFailure& failure);
    static void LogUpdateFailure(const TrackedImage& image, const ImageUpdateFailure& failure);
    // image_changes.cpp: the automatic policy's walk over the images.
    void ApplyStationaryPolicy(size_t movingBefore);
    // The vendor call, or UnspecifiedFailure without a table.
    template <typename Call>
    PlatformResult Vendor(Call&& call) const {
        return m_Api ? call(*m_Api) : kPlatformUnspecifiedFailure;
    }

    std::atomic<PlatformHandle> m_TrackerHandle{kInvalidPlatformHandle};
    std::shared_ptr<platform::ImageTrackerApi> m_Api;
    std::vector<TrackedImage> m_TrackedImages;
    std::vector<NativeImageRecord> m_NativeRecords;
    TrackableIdSet m_ReportedIds;
    std::unordered_map<Guid128, RegisteredImage, Guid128Hash> m_RegisteredImages;
    ImageIndexSet m_MovingIndices;
    ImageDatabase* m_Database = nullptr;  // one reference held
    TrackerSettingsRecord m_TrackerSettings{};
    std::mutex m_HandleMutex;
    std::mutex m_ImagesMutex;
    int32_t m_MaxMovingImages = kDefaultMaxMovingImages;
    uint32_t m_MovingImageCount = 0;
    uint8_t m_DatabaseChanged = 0;
    uint8_t m_AutomaticStationaryPolicy = 1;

    // The database whose images m_TrackedImages holds, kept (one reference)
    // after SetDatabase let go of it, until they are deactivated.
    ImageDatabase* m_RetiredDatabase = nullptr;
    // The automatic policy is to walk the images on the next AcquireChanges
    // although its moving set did not change: the limit changed, the policy
    // came on, or images were activated.
    uint8_t m_PolicyWalkPending = 0;
    // The deactivation emptied the activated images: the current database's
    // images are to be activated although its changed flag may be clear (an
    // earlier activation cleared it; the same database handed over again).
    uint8_t m_ActivationPending = 0;
    // The ids tracked in the frame being built, swapped into m_ReportedIds;
    // and those reported before a database change, reported removed.
    TrackableIdSet m_CurrentIds;
    TrackableIdSet m_DroppedIds;
    // Parallel to m_TrackedImages: each image's trackable-id hash, taken once
    // at activation, and whether its id was reported by the last
    // AcquireChanges (looked up once per frame).
    std::vector<size_t> m_TrackedIdHashes;
    std::vector<uint8_t> m_WasReported;
};

// Frees the lists, then the record, through the ScratchArena; null frees
// nothing. On the change-list thread.
void ReleaseImageChanges(ImageChanges* changes);

}  // namespace veyra::imagetracking
