// The built plug-in's image tracking exports, over the simulated image
// tracker, with the input provider driven so that each frame has a snapshot.
#pragma once

#include <cstring>
#include <vector>

#include "imagetracking/guid128.h"
#include "imagetracking/image_tracking_exports.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/tracked_image_records.h"
#include "perception/perception_exports.h"
#include "plugin_fixture.h"
#include "simdevice/image_tracking_control.h"
#include "support/reference_images.h"

struct ImageTrackingExports {
    decltype(&Veyra_ImageDatabase_Construct) constructDatabase;
    decltype(&Veyra_ImageDatabase_AddImage) addImage;
    decltype(&Veyra_ImageDatabase_GetReferenceImageCount) count;
    decltype(&Veyra_ImageDatabase_GetReferenceImageAt) recordAt;
    decltype(&Veyra_rco_release) release;
    decltype(&Veyra_ImageTracking_Construct) construct;
    decltype(&Veyra_ImageTracking_Destroy) destroy;
    decltype(&Veyra_ImageTracking_TryCreateNativeTracker) createTracker;
    decltype(&Veyra_ImageTracking_IsNativeTrackerHandleValid) trackerValid;
    decltype(&Veyra_ImageTracking_SetDatabase) setDatabase;
    decltype(&Veyra_ImageTracking_AcquireChanges) acquire;
    decltype(&Veyra_ImageTracking_ReleaseChanges) releaseChanges;
};

class ImageTrackingBinaryTest : public PluginTest {
protected:
    void LoadExports() {
        Load();
        e.constructDatabase = PLUGIN_EXPORT(Veyra_ImageDatabase_Construct);
        e.addImage = PLUGIN_EXPORT(Veyra_ImageDatabase_AddImage);
        e.count = PLUGIN_EXPORT(Veyra_ImageDatabase_GetReferenceImageCount);
        e.recordAt = PLUGIN_EXPORT(Veyra_ImageDatabase_GetReferenceImageAt);
        e.release = PLUGIN_EXPORT(Veyra_rco_release);
        e.construct = PLUGIN_EXPORT(Veyra_ImageTracking_Construct);
        e.destroy = PLUGIN_EXPORT(Veyra_ImageTracking_Destroy);
        e.createTracker = PLUGIN_EXPORT(Veyra_ImageTracking_TryCreateNativeTracker);
        e.trackerValid = PLUGIN_EXPORT(Veyra_ImageTracking_IsNativeTrackerHandleValid);
        e.setDatabase = PLUGIN_EXPORT(Veyra_ImageTracking_SetDatabase);
        e.acquire = PLUGIN_EXPORT(Veyra_ImageTracking_AcquireChanges);
        e.releaseChanges = PLUGIN_EXPORT(Veyra_ImageTracking_ReleaseChanges);
    }

    struct Lists {
        ImageChanges* changes = nullptr;
        TrackedImage* added = nullptr;
        TrackedImage* updated = nullptr;
        TrackableId* removed = nullptr;
        uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, elementSize = 0;
    };
    Lists Acquire(void* provider) {
        Lists l;
        l.changes = e.acquire(provider, &l.added, &l.addedCount, &l.updated, &l.updatedCount,
                              &l.removed, &l.removedCount, &l.elementSize);
        return l;
    }

    ImageTrackingExports e{};
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(8 * 8 * 4, 0x40);
};
