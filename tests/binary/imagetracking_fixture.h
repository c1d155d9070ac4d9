// The built plug-in's image tracking exports, over the simulated image
// tracker, with the input provider driven so that each frame has a snapshot.
#pragma once

#include <cstring>
#include <vector>

#include "imagetracking/image_tracking_exports.h"
#include "perception/perception_exports.h"
#include "plugin_fixture.h"
#include "simdevice/image_tracking_control.h"
#include "veyrahost/boundary/image_tracking_records.h"

// The records are the host's (veyrahost/boundary/image_tracking_records.h).
struct ImageTrackingExports {
    using ReferenceImageRecord = veyrahost::ReferenceImageRecord;
    using TrackedImage = veyrahost::TrackedImage;
    using TrackableId = veyrahost::TrackableId;
    using ImageChanges = veyrahost::ImageChanges;
    using AddImage = uint8_t(void*, void*, const ReferenceImageRecord*, const void*, uint32_t,
                             uint32_t, const char*);
    using RecordAt = ReferenceImageRecord(void*, uint32_t);
    using Acquire = ImageChanges*(void*, TrackedImage**, uint32_t*, TrackedImage**, uint32_t*,
                                  TrackableId**, uint32_t*, uint32_t*);
    using ReleaseChanges = void(ImageChanges*);

    // These pointers are null until LoadExports fills them. Most take their type from the export's
    // own declaration; the ones with an alias above are typed with the host's records instead.
    decltype(&Veyra_ImageDatabase_Construct) constructDatabase;
    // The database comes first and the provider second, then the record, the pixels, the two image
    // dimensions and the name. Both handles are void pointers, so the compiler won't notice if
    // they are swapped.
    AddImage* addImage;
    decltype(&Veyra_ImageDatabase_GetReferenceImageCount) count;
    RecordAt* recordAt;
    decltype(&Veyra_rco_release) release;
    decltype(&Veyra_ImageTracking_Construct) construct;
    decltype(&Veyra_ImageTracking_Destroy) destroy;
    decltype(&Veyra_ImageTracking_TryCreateNativeTracker) createTracker;
    decltype(&Veyra_ImageTracking_IsNativeTrackerHandleValid) trackerValid;
    decltype(&Veyra_ImageTracking_SetDatabase) setDatabase;
    // Returns the changes object and fills three pairs of list and count (added, updated,
    // removed), then the element size.
    Acquire* acquire;
    ReleaseChanges* releaseChanges;
};

// Base for the image tracking tests. A test calls LoadExports first, then works through `e`, with
// Record and m_Pixels supplying the images and Acquire reading each frame's changes. The provider,
// database and changes objects are raw pointers that the test itself must destroy or release.
class ImageTrackingBinaryTest : public PluginTest {
protected:
    using Guid128 = veyrahost::Guid128;
    using ImageChanges = veyrahost::ImageChanges;
    using NativeImageRecord = veyrahost::NativeImageRecord;
    using ReferenceImageRecord = veyrahost::ReferenceImageRecord;
    using TrackableId = veyrahost::TrackableId;
    using TrackedImage = veyrahost::TrackedImage;

    // The plug-in is loaded before any export is looked up. Calling through `e` before this has
    // run would go through a null pointer.
    void LoadExports() {
        Load();
        e.constructDatabase = PLUGIN_EXPORT(Veyra_ImageDatabase_Construct);
        e.addImage = PLUGIN_EXPORT_AS(ImageTrackingExports::AddImage, Veyra_ImageDatabase_AddImage);
        e.count = PLUGIN_EXPORT(Veyra_ImageDatabase_GetReferenceImageCount);
        e.recordAt = PLUGIN_EXPORT_AS(ImageTrackingExports::RecordAt,
                                      Veyra_ImageDatabase_GetReferenceImageAt);
        e.release = PLUGIN_EXPORT(Veyra_rco_release);
        e.construct = PLUGIN_EXPORT(Veyra_ImageTracking_Construct);
        e.destroy = PLUGIN_EXPORT(Veyra_ImageTracking_Destroy);
        e.createTracker = PLUGIN_EXPORT(Veyra_ImageTracking_TryCreateNativeTracker);
        e.trackerValid = PLUGIN_EXPORT(Veyra_ImageTracking_IsNativeTrackerHandleValid);
        e.setDatabase = PLUGIN_EXPORT(Veyra_ImageTracking_SetDatabase);
        e.acquire =
            PLUGIN_EXPORT_AS(ImageTrackingExports::Acquire, Veyra_ImageTracking_AcquireChanges);
        e.releaseChanges = PLUGIN_EXPORT_AS(ImageTrackingExports::ReleaseChanges,
                                            Veyra_ImageTracking_ReleaseChanges);
    }

    // Builds a record that depends on n alone: n = 1 gives the source GUID {0x5001, 0x5101} and
    // the texture GUID {0x7001, 0x7101}. The same n gives equal records, so a test can rebuild one
    // to compare against, and different n stand for different textures.
    static ReferenceImageRecord Record(uint64_t n) {
        ReferenceImageRecord record{};
        const Guid128 source{0x5000 + n, 0x5100 + n};
        const Guid128 texture{0x7000 + n, 0x7100 + n};
        std::memcpy(record.sourceImageGuid, &source, 16);
        std::memcpy(record.textureGuid, &texture, 16);
        // The two sizes differ, so mixing up the axes would show; the session test expects 0.5
        // back in a tracked image's size[0].
        record.size[0] = 0.5f;
        record.size[1] = 0.25f;
        record.userValues[0] = 0x1122334455667788ull;
        record.userValues[1] = n;
        return record;
    }

    // One acquire's results. The tests copy what they need later out of the lists before they
    // release `changes`.
    struct Lists {
        ImageChanges* changes = nullptr;
        TrackedImage* added = nullptr;
        TrackedImage* updated = nullptr;
        TrackableId* removed = nullptr;
        uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, elementSize = 0;
    };
    // Every output starts as null or zero. The caller has to pass `changes` to releaseChanges;
    // nothing here does it.
    Lists Acquire(void* provider) {
        Lists l;
        l.changes = e.acquire(provider, &l.added, &l.addedCount, &l.updated, &l.updatedCount,
                              &l.removed, &l.removedCount, &l.elementSize);
        return l;
    }

    ImageTrackingExports e{};
    // 8 by 8 pixels at four bytes each, 256 bytes in all. Every image is added with these same
    // pixels, so only the record and the name tell images apart.
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(8 * 8 * 4, 0x40);
};
