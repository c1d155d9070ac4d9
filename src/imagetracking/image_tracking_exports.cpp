// Scripting-layer exports of the image tracking provider and its change
// lists. Each takes the provider first; with a null provider it does nothing
// and returns 0 (AcquireChanges: null, with three empty lists described).
//
// Threads: the scripting layer's one thread (image_tracking_provider.h).
#include "imagetracking/image_tracking_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "imagetracking/guid128.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"
#include "perception/rco.h"

using namespace veyra;

namespace {

// Unchecked, like any cast from void*: the pointer must come from Veyra_ImageTracking_Construct
// and still hold a reference.
imagetracking::ImageTrackingProvider* AsProvider(void* provider) {
    return static_cast<imagetracking::ImageTrackingProvider*>(provider);
}

// T is deduced from both arguments and has to agree, so a list pointer or count of another type
// than the caller's variable fails to compile instead of being converted.
template <typename T>
void Write(T* out, T value) {
    if (out != nullptr) *out = value;
}

}  // namespace

VEYRA_EXPORT void* Veyra_ImageTracking_Construct() {
    return Guarded(static_cast<void*>(nullptr), [] {
        return static_cast<void*>(imagetracking::ImageTrackingProvider::Create());
    });
}

VEYRA_EXPORT void Veyra_ImageTracking_Destroy(void* provider) {
    if (provider == nullptr) return;
    // Gives up one reference only. The destructor, and with it the vendor tracker's end, waits for
    // the last one, so a provider retained elsewhere goes on working.
    Guarded([&] { perception::rco_release(provider); });
}

VEYRA_EXPORT uint8_t Veyra_ImageTracking_TryCreateNativeTracker(void* provider) {
    if (provider == nullptr) return 0;
    return Guarded(uint8_t{0},
                   [&] { return uint8_t{AsProvider(provider)->TryCreateNativeTracker()}; });
}

VEYRA_EXPORT uint8_t Veyra_ImageTracking_IsNativeTrackerHandleValid(void* provider) {
    if (provider == nullptr) return 0;
    // Just an atomic load of the handle, without a lock or a vendor call; it tells that a tracker
    // was created, not that tracking is on.
    return AsProvider(provider)->IsNativeTrackerHandleValid() ? 1 : 0;
}

VEYRA_EXPORT void Veyra_ImageTracking_SetDatabase(void* provider, void* database) {
    if (provider == nullptr) return;
    Guarded([&] {
        // A null database is passed on, not refused: it detaches the current one and turns
        // tracking off.
        AsProvider(provider)->SetDatabase(static_cast<imagetracking::ImageDatabase*>(database));
    });
}

// Switches the automatic policy off first, whatever the outcome; a null
// textureGuid then gives false.
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetReferenceImageStationary(void* provider,
                                                                        const Guid128* textureGuid,
                                                                        uint8_t stationary) {
    if (provider == nullptr) return 0;
    AsProvider(provider)->SetAutomaticStationaryPolicy(false);
    if (textureGuid == nullptr) return 0;
    return Guarded(uint8_t{0}, [&] {
        // Any nonzero byte counts as true, so 2 is stored and sent to the vendor as 1.
        return uint8_t{
            AsProvider(provider)->TrySetReferenceImageStationary(*textureGuid, stationary != 0)};
    });
}

VEYRA_EXPORT void Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(
    void* provider, uint8_t on) {
    if (provider != nullptr) AsProvider(provider)->SetAutomaticStationaryPolicy(on != 0);
}

VEYRA_EXPORT uint8_t
Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(void* provider) {
    return provider == nullptr ? 0 : AsProvider(provider)->AutomaticStationaryPolicy();
}

VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(void* provider,
                                                                           int32_t count) {
    if (provider == nullptr) return 0;
    AsProvider(provider)->SetMaxMovingImages(count);
    // The result is not a success flag. 0 means the automatic policy is off; the limit is stored
    // all the same and read back once the policy is on.
    return AsProvider(provider)->AutomaticStationaryPolicy();
}

VEYRA_EXPORT int32_t Veyra_ImageTracking_GetMaximumNumberOfMovingImages(void* provider) {
    if (provider == nullptr) return 0;
    const imagetracking::ImageTrackingProvider& p = *AsProvider(provider);
    // The meaning follows the policy. With the default limit and the policy on this gives 25; with
    // the policy off and three images moving it gives 3.
    return p.AutomaticStationaryPolicy() != 0 ? p.MaxMovingImages()
                                              : static_cast<int32_t>(p.MovingImageCount());
}

// Null out-pointers are skipped.
VEYRA_EXPORT ImageChanges* Veyra_ImageTracking_AcquireChanges(
    void* provider, TrackedImage** added, uint32_t* addedCount, TrackedImage** updated,
    uint32_t* updatedCount, TrackableId** removed, uint32_t* removedCount, uint32_t* elementSize) {
    // Stays null for a null provider as well as when no change list could be made; both cases then
    // take the path through `empty` below.
    ImageChanges* changes = nullptr;
    if (provider != nullptr) {
        changes = Guarded(static_cast<ImageChanges*>(nullptr),
                          [&] { return AsProvider(provider)->AcquireChanges(); });
    }
    // Must live as long as `lists`, which may refer to it. Through it the out-pointers are written
    // on failure too, so the caller does not read values left from an earlier frame.
    const ImageChanges empty{};
    const ImageChanges& lists = changes != nullptr ? *changes : empty;
    // The begin pointers lead to lists that are freed with the block, so they must not be used
    // after Veyra_ImageTracking_ReleaseChanges.
    Write(added, lists.added.begin);
    Write(addedCount, lists.added.Size());
    Write(updated, lists.updated.begin);
    Write(updatedCount, lists.updated.Size());
    Write(removed, lists.removed.begin);
    Write(removedCount, lists.removed.Size());
    // Written even when the lists are empty. It is the stride in bytes for added and updated;
    // removed holds TrackableId entries and is not stepped by it.
    Write(elementSize, kTrackedImageElementSize);
    return changes;
}

VEYRA_EXPORT void Veyra_ImageTracking_ReleaseChanges(ImageChanges* changes) {
    // Takes no provider, but belongs on the same thread as AcquireChanges.
    imagetracking::ReleaseImageChanges(changes);
}
