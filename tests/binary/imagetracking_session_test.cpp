// Image tracking through the built plug-in: a tracking session over the
// simulated device with the input provider taking snapshots.
#include "imagetracking_fixture.h"
#include "perception_input_driver.h"

namespace {

// Follows two images through a session: both are added in the first frame, then one loses its
// target and is removed in the second while the other is updated. On the way it checks the records
// byte for byte and field by field against the layout the host reads.
TEST_F(ImageTrackingBinaryTest, SessionReportsImagesWithPosesAndRecordsAsLaidOut) {
    LoadExports();
    const InputDriver input(*m_Host);
    ASSERT_TRUE(input.Started());
    void* provider = e.construct();
    void* database = e.constructDatabase();
    ASSERT_EQ(e.createTracker(provider), 1);
    // Both images get the same name, so it is their records that tell them apart.
    for (uint64_t n = 0; n < 2; ++n) {
        const ReferenceImageRecord record = Record(n);
        ASSERT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, "target"), 1);
    }
    ASSERT_EQ(e.count(database), 2u);
    const ReferenceImageRecord back = e.recordAt(database, 1);  // 56 bytes by value
    const ReferenceImageRecord want = Record(1);
    EXPECT_EQ(std::memcmp(&back, &want, sizeof back), 0);
    e.setDatabase(provider, database);

    input.Update();
    Lists first = Acquire(provider);
    ASSERT_NE(first.changes, nullptr);
    ASSERT_EQ(first.addedCount, 2u);
    EXPECT_EQ(first.elementSize, 80u);
    EXPECT_EQ(first.updatedCount + first.removedCount, 0u);
    const TrackedImage& image = first.added[0];
    // The trackable id has two halves: the second is the database's address, the first is the
    // native target's handle, as the check on native->target below confirms.
    EXPECT_EQ(image.trackableId.second, reinterpret_cast<uint64_t>(database));
    EXPECT_EQ(image.trackingState, 2u);
    EXPECT_FLOAT_EQ(image.pose.position[1], 1.5f);  // the simulated target's place
    EXPECT_FLOAT_EQ(image.pose.position[2], 2.0f);  // z negated
    EXPECT_FLOAT_EQ(image.size[0], 0.5f);
    const auto* native = reinterpret_cast<const NativeImageRecord*>(image.native);
    EXPECT_EQ(native->one, 1u);
    EXPECT_EQ(native->target, image.trackableId.first);
    // Copied by value because the id is still needed after the list it came from has been
    // released.
    const TrackableId lost = first.added[1].trackableId;
    e.releaseChanges(first.changes);

    // Changes the status of one target only. The next input update picks it up, and the provider
    // then reports that image as removed and the other one as updated.
    sim_image_target_set_status(lost.first, 0, 3);
    input.Update();
    Lists second = Acquire(provider);
    EXPECT_EQ(second.updatedCount, 1u);
    ASSERT_EQ(second.removedCount, 1u);
    EXPECT_EQ(second.removed[0], lost);
    e.releaseChanges(second.changes);

    bool success = false;
    for (const auto& line : m_Host->TraceLines()) {
        // Compares the unexpanded format string of the trace line, not its final text, so the
        // trailing newline is part of the match.
        success |= line.level == 3 &&
                   line.format == "ImageTrackingProvider::TryCreateNativeTracker(): Success!\n";
    }
    EXPECT_TRUE(success);
    // The tracker must go with the provider even though the test still holds the database, which
    // it releases afterwards.
    e.destroy(provider);
    EXPECT_EQ(sim_image_tracker_count(), 0u);
    EXPECT_EQ(e.release(database), 0);
}

}  // namespace
