// The registration of reference images with the tracker, on the database's
// worker threads, and the stationary settings of single images.
#include <algorithm>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"

namespace {

// The two halves of a 128-bit id, as the log lines print them.
unsigned long FirstHalf(const Guid128& id) { return static_cast<unsigned long>(id.first); }
unsigned long SecondHalf(const Guid128& id) { return static_cast<unsigned long>(id.second); }

float LargerSide(const ReferenceImageRecord& record) {
    return std::max(record.size[0], record.size[1]);
}

}  // namespace

bool ImageTrackingProvider::TryRegisterImage(const ReferenceImageRecord& record, const void* pixels,
                                             uint32_t width, uint32_t height, const char* name) {
    // 1.
    const PlatformHandle tracker = TrackerHandle();
    if (tracker == kInvalidPlatformHandle) {
        Log(kLogError,
            "ImageTrackingProvider::TryRegisterImage(): Unable to register an image as "
            "m_TrackerHandle is not currently valid.\n");
        return false;
    }
    const Guid128 texture = Guid128::FromBytes(record.textureGuid);
    if (name == nullptr) name = "";
    // 2.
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
    // 3.
    const float longerSide = LargerSide(record);
    const TargetSettingsRecord settings{name, longerSide, 1, 0, {}};
    PlatformHandle target = kInvalidPlatformHandle;
    PlatformResult result = Vendor([&](const ImageTrackerApi& api) {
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
    // 4. An entry another thread added in between stays as it was.
    m_RegisteredImages.try_emplace(texture, RegisteredImage{target, name, longerSide, 0});
    return true;
}

bool ImageTrackingProvider::TrySetReferenceImageStationary(const Guid128& textureGuid,
                                                           bool stationary) {
    const uint8_t request = stationary ? 1 : 0;
    // 1.
    std::unique_lock<std::mutex> guard(m_ImagesMutex);
    const auto found = m_RegisteredImages.find(textureGuid);
    if (found == m_RegisteredImages.end()) {
        guard.unlock();
        Log(kLogWarning,
            "ImageTrackingProvider::TrySetReferenceImageStationary(): Unable to find image "
            "settings for image with textureGuid <%lx-%lx>, the add image job may not have "
            "completed yet or failed to add the image.\n",
            FirstHalf(textureGuid), SecondHalf(textureGuid));
        return false;
    }
    // Entries are never removed, and nodes stay put: the reference outlives
    // the lock.
    RegisteredImage& image = found->second;
    // 2.
    if (image.stationary == request) return true;
    // 3. Under m_ImagesMutex, then the database's lock.
    const bool inDatabase = m_Database != nullptr && m_Database->ContainsTexture(textureGuid);
    // 5. Not in the current database: only remembered for its activation.
    if (!inDatabase) {
        image.stationary = request;
        return true;
    }
    // 4.
    const TargetSettingsRecord settings{image.name.c_str(), image.longerSide, request, 1, {}};
    const PlatformHandle target = image.target;
    guard.unlock();
    const PlatformHandle tracker = TrackerHandle();
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerUpdateTargetSettings(tracker, target, &settings);
        }) != kPlatformOk) {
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
