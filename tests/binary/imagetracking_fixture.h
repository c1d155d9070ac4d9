// The built plug-in's image tracking exports, over the simulated image
// tracker, with the input provider driven so that each frame has a snapshot.
#pragma once

#include <cstring>
#include <vector>

#include "imagetracking/guid128.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/tracked_image_records.h"
#include "plugin_fixture.h"
#include "simdevice/image_tracking_control.h"
#include "support/reference_images.h"

struct ImageTrackingExports {
    void* (*constructDatabase)();
    uint8_t (*addImage)(void*, void*, const ReferenceImageRecord*, const void*, uint32_t, uint32_t,
                        const char*);
    uint32_t (*count)(void*);
    ReferenceImageRecord (*recordAt)(void*, uint32_t);
    int32_t (*release)(void*);
    void* (*construct)();
    void (*destroy)(void*);
    uint8_t (*createTracker)(void*);
    uint8_t (*trackerValid)(void*);
    void (*setDatabase)(void*, void*);
    ImageChanges* (*acquire)(void*, TrackedImage**, uint32_t*, TrackedImage**, uint32_t*,
                             TrackableId**, uint32_t*, uint32_t*);
    void (*releaseChanges)(ImageChanges*);
};

class ImageTrackingBinaryTest : public PluginTest {
protected:
    void LoadExports() {
        Load();
        e.constructDatabase =
            Export<decltype(e.constructDatabase)>("Veyra_ImageDatabase_Construct");
        e.addImage = Export<decltype(e.addImage)>("Veyra_ImageDatabase_AddImage");
        e.count = Export<decltype(e.count)>("Veyra_ImageDatabase_GetReferenceImageCount");
        e.recordAt = Export<decltype(e.recordAt)>("Veyra_ImageDatabase_GetReferenceImageAt");
        e.release = Export<decltype(e.release)>("Veyra_rco_release");
        e.construct = Export<decltype(e.construct)>("Veyra_ImageTracking_Construct");
        e.destroy = Export<decltype(e.destroy)>("Veyra_ImageTracking_Destroy");
        e.createTracker =
            Export<decltype(e.createTracker)>("Veyra_ImageTracking_TryCreateNativeTracker");
        e.trackerValid =
            Export<decltype(e.trackerValid)>("Veyra_ImageTracking_IsNativeTrackerHandleValid");
        e.setDatabase = Export<decltype(e.setDatabase)>("Veyra_ImageTracking_SetDatabase");
        e.acquire = Export<decltype(e.acquire)>("Veyra_ImageTracking_AcquireChanges");
        e.releaseChanges = Export<decltype(e.releaseChanges)>("Veyra_ImageTracking_ReleaseChanges");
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
