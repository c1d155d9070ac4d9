// Image target results and static data: the image tracking provider's
// change lists as the scripting layer acquires and releases them each frame,
// with the vendor's target results (status), static data (coordinate frame)
// and snapshot poses from the input, and the scripting layer's database,
// policy and stationary calls in between. The input provider runs beside it
// and takes the frames' snapshots. Every list is read in full and checked
// against the ids reported before: an added id was not reported, an updated
// or removed one was.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "image_session.h"
#include "imagetracking/image_tracking_exports.h"
#include "input_session.h"
#include "perception/perception_exports.h"

namespace {

using Id = std::pair<uint64_t, uint64_t>;

Id Key(const TrackableId& id) { return {id.first, id.second}; }

struct Session {
    void* provider = nullptr;
    void* databases[2] = {};
    std::set<Id> reported;  // ids in added or updated of the last lists
    std::vector<ImageChanges*> outstanding;
};

void CheckImage(const TrackedImage& image) {
    FUZZ_CHECK(image.trackingState == kImageLimited || image.trackingState == kImageTracked,
               "image reported with tracking state %u", image.trackingState);
    const auto* native = reinterpret_cast<const NativeImageRecord*>(image.native);
    FUZZ_CHECK(native != nullptr, "image reported without its native record");
    FUZZ_CHECK(native->one == 1 && native->target == image.trackableId.first,
               "native record {%u, %llx} of target %llx", native->one,
               static_cast<unsigned long long>(native->target),
               static_cast<unsigned long long>(image.trackableId.first));
}

void Acquire(Session& session) {
    TrackedImage* added = nullptr;
    TrackedImage* updated = nullptr;
    TrackableId* removed = nullptr;
    uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, elementSize = 0;
    ImageChanges* changes =
        Veyra_ImageTracking_AcquireChanges(session.provider, &added, &addedCount, &updated,
                                           &updatedCount, &removed, &removedCount, &elementSize);
    FUZZ_CHECK(changes != nullptr, "AcquireChanges gave no lists");
    FUZZ_CHECK(elementSize == sizeof(TrackedImage), "element size %u", elementSize);
    FUZZ_CHECK((addedCount == 0 || added != nullptr) && (updatedCount == 0 || updated != nullptr) &&
                   (removedCount == 0 || removed != nullptr),
               "a list with entries but no array");
    ReadAll(added, uint64_t{addedCount} * elementSize);
    ReadAll(updated, uint64_t{updatedCount} * elementSize);
    ReadAll(removed, uint64_t{removedCount} * sizeof(TrackableId));

    // Two records of one texture share a trackable id and may be reported
    // twice in one call; the checks against the reported ids hold for lists
    // whose ids are distinct.
    std::multiset<Id> all;
    for (uint32_t i = 0; i < addedCount; ++i) all.insert(Key(added[i].trackableId));
    for (uint32_t i = 0; i < updatedCount; ++i) all.insert(Key(updated[i].trackableId));
    for (uint32_t i = 0; i < removedCount; ++i) all.insert(Key(removed[i]));
    const bool distinct = std::set<Id>(all.begin(), all.end()).size() == all.size();
    std::set<Id> reported;
    for (uint32_t i = 0; i < addedCount; ++i) {
        CheckImage(added[i]);
        FUZZ_CHECK(!distinct || session.reported.count(Key(added[i].trackableId)) == 0,
                   "an image reported before is added again");
        reported.insert(Key(added[i].trackableId));
    }
    for (uint32_t i = 0; i < updatedCount; ++i) {
        CheckImage(updated[i]);
        FUZZ_CHECK(!distinct || session.reported.count(Key(updated[i].trackableId)) != 0,
                   "an image updated without being reported before");
        reported.insert(Key(updated[i].trackableId));
    }
    for (uint32_t i = 0; i < removedCount; ++i) {
        FUZZ_CHECK(!distinct || session.reported.count(Key(removed[i])) != 0,
                   "an image removed without being reported before");
    }
    session.reported = std::move(reported);
    session.outstanding.push_back(changes);
}

// Lists are released in any order; at most a few are outstanding.
void Release(Session& session) {
    if (session.outstanding.empty()) return;
    const size_t index = Input().Integral<uint8_t>() % session.outstanding.size();
    Veyra_ImageTracking_ReleaseChanges(session.outstanding[index]);
    session.outstanding.erase(session.outstanding.begin() + index);
}

void SetStationary(Session& session) {
    Guid128 texture{Input().Integral<uint8_t>() % 6u, 0};
    if (Input().OneIn(8)) texture = {Input().Integral<uint64_t>(), Input().Integral<uint64_t>()};
    const uint8_t result = Veyra_ImageTracking_TrySetReferenceImageStationary(
        session.provider, Input().OneIn(16) ? nullptr : &texture, Input().Integral<uint8_t>());
    FUZZ_CHECK(result <= 1, "TrySetReferenceImageStationary returned %u", result);
    FUZZ_CHECK(Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(
                   session.provider) == 0,
               "the automatic policy stays on after a stationary request");
}

void Step(Session& session) {
    void* database = session.databases[Input().Integral<uint8_t>() % 2];
    switch (Input().Integral<uint8_t>() % 12) {
        case 0: fuzzsession::InputFrame(); break;
        case 1: {
            const ReferenceImageRecord record = fuzzsession::ImageRecord();
            fuzzsession::AddImage(database, session.provider, &record);
            break;
        }
        case 2:
            Veyra_ImageTracking_SetDatabase(session.provider,
                                            Input().OneIn(4) ? nullptr : database);
            break;
        case 3:
            Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(
                session.provider, Input().Integral<uint8_t>());
            break;
        case 4:
            Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(session.provider,
                                                                  Input().Integral<int8_t>());
            Veyra_ImageTracking_GetMaximumNumberOfMovingImages(session.provider);
            break;
        case 5: SetStationary(session); break;
        case 6: Veyra_ImageTracking_TryCreateNativeTracker(session.provider); break;
        case 7: Release(session); break;
        default:
            if (session.outstanding.size() >= 3) Release(session);
            Acquire(session);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputRun run(data, size);
    Session session;
    session.provider = Veyra_ImageTracking_Construct();
    session.databases[0] = Veyra_ImageDatabase_Construct();
    session.databases[1] = Veyra_ImageDatabase_Construct();
    Veyra_ImageTracking_TryCreateNativeTracker(session.provider);
    for (int image = Input().Integral<uint8_t>() % 6; image > 0; --image) {
        const ReferenceImageRecord record = fuzzsession::ImageRecord();
        fuzzsession::AddImage(session.databases[0], session.provider, &record);
    }
    Veyra_ImageTracking_SetDatabase(session.provider, session.databases[0]);
    run.Steps(64, [&] { Step(session); });
    while (!session.outstanding.empty()) Release(session);
    Veyra_ImageTracking_Destroy(session.provider);
    Veyra_rco_release(session.databases[0]);
    Veyra_rco_release(session.databases[1]);
    return 0;
}
