// The built plug-in's image tracking exports, over the simulated image
// tracker, with the input provider driven so that each frame has a snapshot.
#pragma once

#include <cstring>
#include <vector>

#include "plugin_fixture.h"
#include "simdevice/image_tracking_control.h"
#include "veyrahost/boundary/image_tracking_records.h"

using veyrahost::Guid128;
using veyrahost::ImageChanges;
using veyrahost::NativeImageRecord;
using veyrahost::ReferenceImageRecord;
using veyrahost::TrackableId;
using veyrahost::TrackedImage;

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

    static ReferenceImageRecord Record(uint64_t n) {
        ReferenceImageRecord record{};
        const Guid128 source{0x5000 + n, 0x5100 + n};
        const Guid128 texture{0x7000 + n, 0x7100 + n};
        std::memcpy(record.sourceImageGuid, &source, 16);
        std::memcpy(record.textureGuid, &texture, 16);
        record.size[0] = 0.5f;
        record.size[1] = 0.25f;
        record.userValues[0] = 0x1122334455667788ull;
        record.userValues[1] = n;
        return record;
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
