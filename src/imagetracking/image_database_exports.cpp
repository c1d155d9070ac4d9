// Scripting-layer exports of the reference image database. A null database
// or provider gives 0 (false, count 0); an index past the end gives a
// zero-filled record.
//
// Threads: any; AddImage may run on worker threads (image_database.h).
#include "imagetracking/image_tracking_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_provider.h"
#include "imagetracking/reference_image_record.h"

using namespace veyra;

namespace {

// The cast checks nothing: `database` has to be the pointer that Veyra_ImageDatabase_Construct
// returned, which left it as a plain ImageDatabase* turned into void*.
imagetracking::ImageDatabase* AsDatabase(void* database) {
    return static_cast<imagetracking::ImageDatabase*>(database);
}

}  // namespace

VEYRA_EXPORT void* Veyra_ImageDatabase_Construct() {
    return Guarded(static_cast<void*>(nullptr),
                   [] { return static_cast<void*>(imagetracking::ImageDatabase::Create()); });
}

VEYRA_EXPORT uint8_t Veyra_ImageDatabase_AddImage(void* database, void* provider,
                                                  const ReferenceImageRecord* record,
                                                  const void* pixels, uint32_t width,
                                                  uint32_t height, const char* name) {
    // Pixels, size and name are not tested here. Registration takes a null name as "" and refuses
    // null pixels or a zero side, but only for a texture it does not hold yet; a known one
    // succeeds without pixels.
    if (database == nullptr || provider == nullptr || record == nullptr) return 0;
    return Guarded(uint8_t{0}, [&] {
        return uint8_t{AsDatabase(database)->AddImage(
            *static_cast<imagetracking::ImageTrackingProvider*>(provider), *record, pixels, width,
            height, name)};
    });
}

VEYRA_EXPORT uint32_t Veyra_ImageDatabase_GetReferenceImageCount(void* database) {
    if (database == nullptr) return 0;
    return Guarded(uint32_t{0}, [&] { return AsDatabase(database)->Count(); });
}

VEYRA_EXPORT ReferenceImageRecord Veyra_ImageDatabase_GetReferenceImageAt(void* database,
                                                                          uint32_t index) {
    // Zero-filled from the start, so the return for a null database gives the same empty record as
    // a bad index.
    ReferenceImageRecord record{};
    if (database == nullptr) return record;
    Guarded([&] {
        // Cleared again on failure, so the result does not depend on what TryGetRecord left in the
        // record. With three images, index 2 is the last that gives data.
        if (!AsDatabase(database)->TryGetRecord(index, &record)) record = {};
    });
    return record;
}
