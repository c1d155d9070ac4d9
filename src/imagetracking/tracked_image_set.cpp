// UpdateTrackedImageSetIfNecessary, where AcquireChanges begins: brings the
// activated images in line with the current database.
//
// Threads: the change-list thread; m_ImagesMutex is taken around each
// registered-image look-up, never across a vendor call.
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"
#include "perception/rco.h"

namespace veyra::imagetracking {

void ImageTrackingProvider::UpdateTrackedImageSetIfNecessary() {
    if (m_DatabaseChanged != 0) DeactivateTrackedImages();
    ActivateDatabaseImages();
}

// Every activated image of the previous database is switched off.
void ImageTrackingProvider::DeactivateTrackedImages() {
    m_MovingImageCount = 0;
    const PlatformHandle tracker = TrackerHandle();
    for (size_t i = 0; i < m_TrackedImages.size(); ++i) {
        // The image's database: the retired one, or the current one when it
        // was handed over again.
        const uint64_t address = m_TrackedImages[i].trackableId.second;
        ImageDatabase* database = nullptr;
        if (m_RetiredDatabase != nullptr &&
            reinterpret_cast<uint64_t>(m_RetiredDatabase) == address) {
            database = m_RetiredDatabase;
        } else if (m_Database != nullptr && reinterpret_cast<uint64_t>(m_Database) == address) {
            database = m_Database;
        }
        ReferenceImageRecord record;
        if (database == nullptr || !database->TryGetRecord(static_cast<uint32_t>(i), &record)) {
            continue;
        }
        std::unique_lock<std::mutex> guard(m_ImagesMutex);
        // Activated images are registered; an absent entry is left absent, so
        // that it cannot block a later registration of its texture.
        const auto found = m_RegisteredImages.find(Guid128::FromBytes(record.textureGuid));
        if (found == m_RegisteredImages.end()) continue;
        const RegisteredImage& image = found->second;
        const TargetSettingsRecord settings = image.TargetSettings(image.stationary, 0);
        const PlatformHandle target = image.target;
        guard.unlock();
        if (!TryUpdateTargetSettings(tracker, target, settings)) {
            Log(kLogError,
                "ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): Unable to disable "
                "tracking for image \"%s\" due to an internal device error.  The image will be "
                "tracked but not reported.  See above for more details.\n",
                settings.name);
        }
    }
    m_TrackedImages.clear();
    m_NativeRecords.clear();
    m_TrackedIdHashes.clear();
    m_WasReported.clear();
    // The activation is to take the current database in full, changed flag
    // or not: the flag may have been cleared by an earlier activation.
    m_ActivationPending = m_Database != nullptr ? 1 : 0;
    if (m_RetiredDatabase != nullptr) {
        ImageDatabase* retired = std::exchange(m_RetiredDatabase, nullptr);
        perception::rco_release(retired);
    }
}

// The database's images not yet activated, in order. One that cannot be
// stops the activation there, and the next AcquireChanges resumes at it.
void ImageTrackingProvider::ActivateDatabaseImages() {
    ImageDatabase* database = m_Database;
    if (database == nullptr || database->PendingAdditions() > 0 ||
        (!database->Changed() && m_ActivationPending == 0)) {
        return;
    }
    const uint32_t count = database->Count();
    if (m_TrackedImages.size() >= count) {
        database->ClearChanged(static_cast<uint32_t>(m_TrackedImages.size()));
        m_ActivationPending = 0;
        return;
    }
    // Room for all at once, so that the parallel arrays never disagree in
    // length.
    m_TrackedImages.reserve(count);
    m_NativeRecords.reserve(count);
    m_TrackedIdHashes.reserve(count);
    m_WasReported.reserve(count);
    m_MovingIndices.Reserve(count);
    const PlatformHandle tracker = TrackerHandle();
    for (uint32_t i = static_cast<uint32_t>(m_TrackedImages.size()); i < count; ++i) {
        if (!TryActivateImage(*database, i, tracker)) return;
    }
    database->ClearChanged(count);
    m_ActivationPending = 0;
}

// The image's registration gives its target and settings; the vendor is
// asked to track it, and it joins the tracked images as not yet tracked.
bool ImageTrackingProvider::TryActivateImage(ImageDatabase& database, uint32_t index,
                                             PlatformHandle tracker) {
    ReferenceImageRecord record;
    if (!database.TryGetRecord(index, &record)) return false;
    const Guid128 texture = Guid128::FromBytes(record.textureGuid);
    std::unique_lock<std::mutex> guard(m_ImagesMutex);
    const auto found = m_RegisteredImages.find(texture);
    if (found == m_RegisteredImages.end()) {
        guard.unlock();
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): The image with "
            "textureGuid: {%lx, %lx} has not been registered with the provider yet.\n",
            LogHalf(texture.first), LogHalf(texture.second));
        return false;
    }
    RegisteredImage& image = found->second;
    image.longerSide = LargerSide(record);
    const TargetSettingsRecord settings = image.TargetSettings(image.stationary, 1);
    const PlatformHandle target = image.target;
    guard.unlock();
    if (!TryUpdateTargetSettings(tracker, target, settings)) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): The image \"%s\" was "
            "unabled to be activated.\n",
            settings.name);
        return false;
    }
    TrackedImage tracked{};
    tracked.trackableId = TrackableId{target, reinterpret_cast<uint64_t>(&database)};
    std::copy(std::begin(record.sourceImageGuid), std::end(record.sourceImageGuid),
              tracked.sourceImageGuid);
    tracked.pose = Pose{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    tracked.size[0] = record.size[0];
    tracked.size[1] = record.size[1];
    tracked.trackingState = kImageNotTracked;
    tracked.native = target;
    m_TrackedImages.push_back(tracked);
    m_NativeRecords.push_back(NativeImageRecord{1, 0, target});
    m_TrackedIdHashes.push_back(TrackableIdSet::HashOf(tracked.trackableId));
    m_WasReported.push_back(0);
    if (settings.stationary == 0) ++m_MovingImageCount;
    m_PolicyWalkPending = 1;
    return true;
}

}  // namespace veyra::imagetracking
