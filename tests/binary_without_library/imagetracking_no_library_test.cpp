// The built plug-in's image tracking exports without any vendor library:
// nothing is tracked, and nothing breaks.
#include "imagetracking_fixture.h"

namespace {

TEST_F(ImageTrackingBinaryTest, NoLibraryNothingIsTrackedAndNothingBreaks) {
    LoadExports();
    void* provider = e.construct();
    void* database = e.constructDatabase();
    // Both objects can be constructed without a library; it is creating the tracker that fails,
    // with 0.
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(e.createTracker(provider), 0);
    EXPECT_EQ(e.trackerValid(provider), 0);
    const ReferenceImageRecord record = Record(0);
    EXPECT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, "target"), 0);
    e.setDatabase(provider, database);
    // Even without a tracker the provider hands out a change list that is not null. Its three
    // counts are zero, the element size is still filled in, and it must be released like any
    // other.
    Lists lists = Acquire(provider);
    EXPECT_NE(lists.changes, nullptr);
    EXPECT_EQ(lists.addedCount + lists.updatedCount + lists.removedCount, 0u);
    EXPECT_EQ(lists.elementSize, 80u);
    e.releaseChanges(lists.changes);
    // The failure is to be traced once in the whole test, so the calls after createTracker must
    // not repeat the message.
    size_t initFailed = 0;
    for (const auto& line : m_Host->TraceLines()) {
        initFailed += line.text ==
                      "ImageTrackingProvider::TryCreateNativeTracker(): Unable to initialize "
                      "default settings due to an internal device error.  See above for more "
                      "details.\n";
    }
    EXPECT_EQ(initFailed, 1u);
    e.destroy(provider);
    e.release(database);
    EXPECT_EQ(sim_total_call_count(), 0u);
}

}  // namespace
