// The registration of reference images with the tracker, on the database's
// worker threads, and the stationary settings of single images.
#include "core/host.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"

namespace veyra::imagetracking {

bool ImageTrackingProvider::TryRegisterImage(const ReferenceImageRecord& record, const void* pixels,
                                             uint32_t width, uint32_t height, const char* name) {
    const PlatformHandle tracker = TrackerHandle();
    if (tracker == kInvalidPlatformHandle) {
        Log(kLogError,
            "ImageTrackingProvider::TryRegisterImage(): Unable to register an image as "
            "m_TrackerHandle is not currently valid.\n");
        return false;
    }
    const Guid128 texture = Guid128::FromBytes(record.textureGuid);
    if (name == nullptr) name = "";
    // A texture is registered once; a second addition of it succeeds at once.
    {
        std::lock_guard<std::mutex> guard(m_ImagesMutex);
        if (m_RegisteredImages.count(texture) != 0) return true;
    }
    // Pixels the vendor cannot read are refused before it is asked.
    if (pixels == nullptr || width == 0 || height == 0) {
        Log(kLogError,
            "ImageTrackingProvider::TryRegisterImage(): Unable to register image \"%s\" without "
            "pixel data.\n",
            name);
        return false;
    }
    // Added stationary and not yet enabled: the activation turns it on.
    const float longerSide = LargerSide(record);
    const TargetSettingsRecord settings{name, longerSide, 1, 0, {}};
    PlatformHandle target = kInvalidPlatformHandle;
    PlatformResult result = Vendor([&](const platform::ImageTrackerApi& api) {
        return api.MLImageTrackerAddTargetFromArray(tracker, &settings, pixels, width, height,
                                                    kTargetPixelFormat, &target);
    });
    std::unique_lock<std::mutex> guard(m_ImagesMutex);
    // A target without a handle, or with one that serves another texture
    // already, would mix two images' reports: refused like a failure.
    if (result == kPlatformOk) {
        if (target == kInvalidPlatformHandle) result = kPlatformUnspecifiedFailure;
        for (const auto& [guid, image] : m_RegisteredImages) {
            if (image.target == target && !(guid == texture)) result = kPlatformUnspecifiedFailure;
        }
    }
    if (result != kPlatformOk) {
        guard.unlock();
        Log(kLogError,
            "ImageTrackingProvider::TryRegisterImage(): Failed to register image \"%s\" due to an "
            "internal device error.  See above for more details.\n",
            name);
        return false;
    }
    // An entry another thread added in between stays as it was; the target
    // made here would then serve nothing, so it goes back to the tracker
    // rather than staying with it until the tracker is destroyed.
    const bool added =
        m_RegisteredImages.try_emplace(texture, RegisteredImage{target, name, longerSide, 0})
            .second;
    guard.unlock();
    if (!added) {
        Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerRemoveTarget(tracker, target);
        });
    }
    return true;
}

bool ImageTrackingProvider::TrySetReferenceImageStationary(const Guid128& textureGuid,
                                                           bool stationary) {
    const uint8_t request = stationary ? 1 : 0;
    std::unique_lock<std::mutex> guard(m_ImagesMutex);
    const auto found = m_RegisteredImages.find(textureGuid);
    if (found == m_RegisteredImages.end()) {
        guard.unlock();
        Log(kLogWarning,
            "ImageTrackingProvider::TrySetReferenceImageStationary(): Unable to find image "
            "settings for image with textureGuid <%lx-%lx>, the add image job may not have "
            "completed yet or failed to add the image.\n",
            LogHalf(textureGuid.first), LogHalf(textureGuid.second));
        return false;
    }
    // Entries are never removed, and nodes stay put: the reference outlives
    // the lock.
    RegisteredImage& image = found->second;
    if (image.stationary == request) return true;
    // Under m_ImagesMutex, then the database's lock.
    const bool inDatabase = m_Database != nullptr && m_Database->ContainsTexture(textureGuid);
    // Not in the current database: only remembered for its activation.
    if (!inDatabase) {
        image.stationary = request;
        return true;
    }
    // An image of the current database is tracking: the vendor takes the
    // change first, and only then is it remembered.
    const TargetSettingsRecord settings = image.TargetSettings(request, 1);
    const PlatformHandle target = image.target;
    guard.unlock();
    if (!TryUpdateTargetSettings(TrackerHandle(), target, settings)) {
        Log(kLogError,
            "ImageTrackingProvider::TrySetReferenceImageStationary(): Failed to update \"%s\" "
            "settings to stationary due to an internal device error.\n",
            settings.name);
        return false;
    }
    guard.lock();
    image.stationary = request;
    return true;
}

bool ImageTrackingProvider::TryUpdateTargetSettings(PlatformHandle tracker, PlatformHandle target,
                                                    const TargetSettingsRecord& settings) const {
    return Vendor([&](const platform::ImageTrackerApi& api) {
               return api.MLImageTrackerUpdateTargetSettings(tracker, target, &settings);
           }) == kPlatformOk;
}

}  // namespace veyra::imagetracking
