// The scripting layer's image tracking exports: the reference image database,
// the image tracking provider and its change lists. Database and provider
// are reference-counted objects the caller holds by pointer (released with
// Veyra_rco_release, perception_exports.h; the provider also with
// Veyra_ImageTracking_Destroy). With a null database or provider every export
// does nothing and gives 0 (false, count 0, null).
//
// Threads: the scripting layer's one thread, except AddImage, which may run
// on worker threads (image_database.h, image_tracking_provider.h).
#pragma once

#include <cstdint>

#include "core/export.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/tracked_image_records.h"

// A new, empty database holding one reference.
VEYRA_EXPORT void* Veyra_ImageDatabase_Construct();
// Registers the image with the provider's tracker (once per texture) and
// appends a copy of `record`; 0, storing nothing, when registration fails.
VEYRA_EXPORT uint8_t Veyra_ImageDatabase_AddImage(void* database, void* provider,
                                                  const ReferenceImageRecord* record,
                                                  const void* pixels, uint32_t width,
                                                  uint32_t height, const char* name);
VEYRA_EXPORT uint32_t Veyra_ImageDatabase_GetReferenceImageCount(void* database);
// A copy of the record at `index`; zero-filled past the end.
VEYRA_EXPORT ReferenceImageRecord Veyra_ImageDatabase_GetReferenceImageAt(void* database,
                                                                          uint32_t index);

// A new provider holding one reference, without a native tracker yet.
VEYRA_EXPORT void* Veyra_ImageTracking_Construct();
// Drops one reference to the provider.
VEYRA_EXPORT void Veyra_ImageTracking_Destroy(void* provider);
// Creates the vendor tracker, with tracking off until a database is set; 0
// when it exists already or the vendor fails.
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TryCreateNativeTracker(void* provider);
VEYRA_EXPORT uint8_t Veyra_ImageTracking_IsNativeTrackerHandleValid(void* provider);
// Makes `database` (or none) the provider's current one, retaining it;
// refused without a native tracker.
VEYRA_EXPORT void Veyra_ImageTracking_SetDatabase(void* provider, void* database);
// Switches the automatic policy off first, whatever the outcome; a null
// textureGuid then gives 0.
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetReferenceImageStationary(void* provider,
                                                                        const Guid128* textureGuid,
                                                                        uint8_t stationary);
VEYRA_EXPORT void Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(
    void* provider, uint8_t on);
VEYRA_EXPORT uint8_t
Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(void* provider);
// Stores the limit and returns the automatic policy's state.
VEYRA_EXPORT uint8_t Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(void* provider,
                                                                           int32_t count);
// The limit while the automatic policy is on, else the number of moving
// images.
VEYRA_EXPORT int32_t Veyra_ImageTracking_GetMaximumNumberOfMovingImages(void* provider);
// This frame's added, updated and removed lists, described through the
// out-pointers (null ones are skipped; element size 80). The block is the
// caller's until Veyra_ImageTracking_ReleaseChanges; null for a null
// provider, with three empty lists described.
VEYRA_EXPORT ImageChanges* Veyra_ImageTracking_AcquireChanges(
    void* provider, TrackedImage** added, uint32_t* addedCount, TrackedImage** updated,
    uint32_t* updatedCount, TrackableId** removed, uint32_t* removedCount, uint32_t* elementSize);
// Frees a block from Veyra_ImageTracking_AcquireChanges; null frees nothing.
VEYRA_EXPORT void Veyra_ImageTracking_ReleaseChanges(ImageChanges* changes);
