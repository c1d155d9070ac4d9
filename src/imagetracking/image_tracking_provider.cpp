// The provider object, its native tracker, the hand-over of a database, the
// registration of images and the stationary settings of single images.
#include "imagetracking/image_tracking_provider.h"

#include <new>
#include <utility>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "perception/rco.h"

namespace {

void DestroyProvider(void* object) {
    static_cast<ImageTrackingProvider*>(object)->~ImageTrackingProvider();
}

// The two halves of a 128-bit id, as the log lines print them.
unsigned long FirstHalf(const Guid128& id) { return static_cast<unsigned long>(id.first); }
unsigned long SecondHalf(const Guid128& id) { return static_cast<unsigned long>(id.second); }

float LargerSide(const ReferenceImageRecord& record) {
    return record.size[0] > record.size[1] ? record.size[0] : record.size[1];
}

}  // namespace

ImageTrackingProvider* ImageTrackingProvider::Create() {
    // The table first: taking it may throw, the construction below may not.
    std::shared_ptr<ImageTrackerApi> api = AcquireImageTrackerApi();
    void* block = rco_create(sizeof(ImageTrackingProvider), 1, DestroyProvider);
    return block == nullptr ? nullptr : new (block) ImageTrackingProvider(std::move(api));
}

ImageTrackingProvider::ImageTrackingProvider(std::shared_ptr<ImageTrackerApi> api) noexcept
    : m_Api(std::move(api)) {}

ImageTrackingProvider::~ImageTrackingProvider() {
    const PlatformHandle tracker = TrackerHandle();
    if (tracker != kInvalidPlatformHandle &&
        Vendor([&](const ImageTrackerApi& api) { return api.MLImageTrackerDestroy(tracker); }) !=
            kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::~ImageTrackingProvider(): Failed to destroy native tracker due "
            "to an internal device error.\n");
    }
    if (m_Database != nullptr) rco_release(m_Database);
    if (m_RetiredDatabase != nullptr) rco_release(m_RetiredDatabase);
}

bool ImageTrackingProvider::TryCreateNativeTracker() {
    // 1.
    if (IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Tracker Handle has already been "
            "acquired.\n");
        return false;
    }
    // 2.
    TrackerSettingsRecord settings{};
    if (Vendor([&](const ImageTrackerApi& api) { return api.MLImageTrackerInitSettings(&settings); }) !=
        kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Unable to initialize default "
            "settings due to an internal device error.  See above for more details.\n");
        return false;
    }
    // 3. Created with tracking off; SetDatabase turns it on.
    settings.limit = kTrackerTargetLimit;
    settings.enabled = 0;
    PlatformHandle handle = kInvalidPlatformHandle;
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerCreate(&settings, &handle);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Unable to create native tracking "
            "resource due to internal device error.  See above for more details.\n");
        return false;
    }
    // 4.
    std::lock_guard<std::mutex> guard(m_HandleMutex);
    m_TrackerHandle.store(handle, std::memory_order_release);
    if (handle == kInvalidPlatformHandle) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Failure - m_TrackerHandle has not "
            "been set, yet creating the Magic Leap Image Tracker succeeded. This should not "
            "happen!\n");
        return false;
    }
    // Later updates carry the limit the tracker was created with.
    m_TrackerSettings.limit = settings.limit;
    Log(kLogSuccess, "ImageTrackingProvider::TryCreateNativeTracker(): Success!\n");
    return true;
}

void ImageTrackingProvider::SetDatabase(ImageDatabase* database) {
    // 1.
    if (!IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::SetDatabase(): Unable to set the database as the "
            "m_TrackerHandle is not currently valid.\n");
        return;
    }
    // 2.
    std::lock_guard<std::mutex> guard(m_HandleMutex);
    // 3.
    if (database == m_Database) return;
    // 4. The activated images' database stays alive until they are
    // deactivated (tracked_image_set.cpp).
    if (database != nullptr) rco_retain(database);
    ImageDatabase* old = std::exchange(m_Database, database);
    if (old != nullptr) {
        if (m_RetiredDatabase == nullptr && !m_TrackedImages.empty()) {
            m_RetiredDatabase = old;
        } else {
            rco_release(old);
        }
    }
    m_DatabaseChanged = 1;
    m_MovingIndices.clear();
    if (database == nullptr && m_TrackerSettings.enabled != 0) {
        m_TrackerSettings.enabled = 0;
        if (!UpdateTrackerSettings()) m_TrackerSettings.enabled = 1;
    } else if (database != nullptr && m_TrackerSettings.enabled == 0) {
        m_TrackerSettings.enabled = 1;
        if (!UpdateTrackerSettings()) m_TrackerSettings.enabled = 0;
    }
}

bool ImageTrackingProvider::UpdateTrackerSettings() {
    const PlatformHandle tracker = TrackerHandle();
    if (tracker == kInvalidPlatformHandle) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackerSettings(): m_TrackerHandle is not currently "
            "valid.\n");
        return false;
    }
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerUpdateSettings(tracker, &m_TrackerSettings);
        }) == kPlatformOk) {
        return true;
    }
    Log(kLogError,
        "ImageTrackingProvider::UpdateTrackerSettings(): Failed to set tracking to %s with %u "
        "simultaneous image tracking limit due to an internal device error.  See above for more "
        "details.\n",
        m_TrackerSettings.enabled != 0 ? "true" : "false",
        static_cast<unsigned int>(m_TrackerSettings.limit));
    return false;
}

bool ImageTrackingProvider::TryRegisterImage(const ReferenceImageRecord& record,
                                             const void* pixels, uint32_t width,
                                             uint32_t height, const char* name) {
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

bool ImageTrackingProvider::TryGetRegisteredImage(const Guid128& textureGuid,
                                                  RegisteredImage* out) {
    std::lock_guard<std::mutex> guard(m_ImagesMutex);
    const auto found = m_RegisteredImages.find(textureGuid);
    if (found == m_RegisteredImages.end()) return false;
    *out = found->second;
    return true;
}
