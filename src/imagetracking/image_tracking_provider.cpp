// The provider object, its native tracker and the hand-over of a database.
#include "imagetracking/image_tracking_provider.h"

#include <new>
#include <utility>

#include "core/host.h"
#include "imagetracking/image_database.h"
#include "perception/rco.h"

namespace veyra::imagetracking {

namespace {

// Handed to rco_create as the object's destroy function. It runs the destructor without `delete`,
// because the memory came from rco_create and not from `new`.
void DestroyProvider(void* object) {
    static_cast<ImageTrackingProvider*>(object)->~ImageTrackingProvider();
}

}  // namespace

ImageTrackingProvider* ImageTrackingProvider::Create() {
    // The table first: taking it may throw, the construction below may not.
    std::shared_ptr<platform::ImageTrackerApi> api = platform::AcquireImageTrackerApi();
    void* block = perception::rco_create(sizeof(ImageTrackingProvider), 1, DestroyProvider);
    return block == nullptr ? nullptr : new (block) ImageTrackingProvider(std::move(api));
}

// noexcept is relied on by Create: a throw here would leave a counted block with no object in it.
// Moving the shared_ptr cannot throw.
ImageTrackingProvider::ImageTrackingProvider(
    std::shared_ptr<platform::ImageTrackerApi> api) noexcept
    : m_Api(std::move(api)) {}

// The tracker goes first, while m_Api is still there to make the call; members are destroyed only
// after this body. A vendor failure is logged and the databases are released regardless.
ImageTrackingProvider::~ImageTrackingProvider() {
    const PlatformHandle tracker = TrackerHandle();
    if (tracker != kInvalidPlatformHandle && Vendor([&](const platform::ImageTrackerApi& api) {
                                                 return api.MLImageTrackerDestroy(tracker);
                                             }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::~ImageTrackingProvider(): Failed to destroy native tracker due "
            "to an internal device error.\n");
    }
    // Each pointer owns its own reference, even when both name one database: after A, then B, then
    // A again with A's images still tracked, A is current and retired at once and needs both
    // releases.
    if (m_Database != nullptr) perception::rco_release(m_Database);
    if (m_RetiredDatabase != nullptr) perception::rco_release(m_RetiredDatabase);
}

// The handle is stored last, so a failure at any earlier step leaves the provider without a
// tracker and the call can be repeated.
bool ImageTrackingProvider::TryCreateNativeTracker() {
    if (IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Tracker Handle has already been "
            "acquired.\n");
        return false;
    }
    // The vendor fills in its defaults first; only limit and enabled are then replaced, and the
    // reserved bytes keep what the vendor put there.
    TrackerSettingsRecord settings{};
    if (Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerInitSettings(&settings);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Unable to initialize default "
            "settings due to an internal device error.  See above for more details.\n");
        return false;
    }
    // Created with tracking off; SetDatabase turns it on.
    settings.limit = kTrackerTargetLimit;
    settings.enabled = 0;
    // Starts invalid so that a vendor success that wrote no handle can be told apart below.
    PlatformHandle handle = kInvalidPlatformHandle;
    if (Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerCreate(&settings, &handle);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::TryCreateNativeTracker(): Unable to create native tracking "
            "resource due to internal device error.  See above for more details.\n");
        return false;
    }
    std::lock_guard<std::mutex> guard(m_HandleMutex);
    // The release store pairs with the acquire load in TrackerHandle(), which worker threads use
    // in TryRegisterImage without taking m_HandleMutex.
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

// Only hands the database over: the tracked images stay as they are until the next AcquireChanges
// deactivates them and activates the new ones.
void ImageTrackingProvider::SetDatabase(ImageDatabase* database) {
    if (!IsNativeTrackerHandleValid()) {
        Log(kLogError,
            "ImageTrackingProvider::SetDatabase(): Unable to set the database as the "
            "m_TrackerHandle is not currently valid.\n");
        return;
    }
    std::lock_guard<std::mutex> guard(m_HandleMutex);
    // Setting the current database again takes no second reference and does not mark a change.
    if (database == m_Database) return;
    // The activated images' database stays alive until they are
    // deactivated (tracked_image_set.cpp).
    if (database != nullptr) perception::rco_retain(database);
    ImageDatabase* old = std::exchange(m_Database, database);
    if (old != nullptr) {
        // Only the database whose images are tracked is worth keeping. If A's images are active
        // and B, then C are set within one frame, A is retired at the first switch and B, never
        // activated, is released at the second.
        if (m_RetiredDatabase == nullptr && !m_TrackedImages.empty()) {
            m_RetiredDatabase = old;
        } else {
            perception::rco_release(old);
        }
    }
    m_DatabaseChanged = 1;
    // The indices number the old database's images and would point at unrelated ones in the new.
    m_MovingIndices.Clear();
    // Tracking runs while there is a database; a switch the vendor refuses
    // leaves the setting as it was.
    if (database == nullptr && m_TrackerSettings.enabled != 0) {
        // Changed before the call because UpdateTrackerSettings sends m_TrackerSettings itself.
        // Going from one database to another with tracking on takes neither branch. After a
        // refusal the database stays set, and a later change to another one tries the switch
        // again.
        m_TrackerSettings.enabled = 0;
        if (!UpdateTrackerSettings()) m_TrackerSettings.enabled = 1;
    } else if (database != nullptr && m_TrackerSettings.enabled == 0) {
        m_TrackerSettings.enabled = 1;
        if (!UpdateTrackerSettings()) m_TrackerSettings.enabled = 0;
    }
}

// Sends the whole record, so m_TrackerSettings.limit must already hold the creation limit; it is
// zero before TryCreateNativeTracker succeeds.
bool ImageTrackingProvider::UpdateTrackerSettings() {
    const PlatformHandle tracker = TrackerHandle();
    if (tracker == kInvalidPlatformHandle) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackerSettings(): m_TrackerHandle is not currently "
            "valid.\n");
        return false;
    }
    if (Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerUpdateSettings(tracker, &m_TrackerSettings);
        }) == kPlatformOk) {
        return true;
    }
    // Logged before the caller puts `enabled` back, so the line shows the state that was asked
    // for.
    Log(kLogError,
        "ImageTrackingProvider::UpdateTrackerSettings(): Failed to set tracking to %s with %u "
        "simultaneous image tracking limit due to an internal device error.  See above for more "
        "details.\n",
        m_TrackerSettings.enabled != 0 ? "true" : "false",
        static_cast<unsigned int>(m_TrackerSettings.limit));
    return false;
}

// Copies the entry, name included, while the lock is held, as workers may be adding images. `out`
// must not be null and is left untouched when the texture is not registered.
bool ImageTrackingProvider::TryGetRegisteredImage(const Guid128& textureGuid,
                                                  RegisteredImage* out) {
    std::lock_guard<std::mutex> guard(m_ImagesMutex);
    const auto found = m_RegisteredImages.find(textureGuid);
    if (found == m_RegisteredImages.end()) return false;
    *out = found->second;
    return true;
}

}  // namespace veyra::imagetracking
