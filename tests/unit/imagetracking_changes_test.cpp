// The per-frame change lists: activation of the database's images, added,
// updated and removed, poses, the automatic stationary policy, malformed
// vendor results, and a steady frame without heap traffic.
#include "imagetracking_fixture.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "simdevice/perception_control.h"
#include "support/allocation_counter.h"

using namespace veyra::imagetracking;

namespace {

using ImageChangesTest = ImageTrackingTest;

// Two ids are equal when the operator on TrackableId says so. The comparison sits in a helper so
// that callers can check it with EXPECT_TRUE.
bool SameId(const TrackableId& a, const TrackableId& b) { return a == b; }

// CreateTracker is not called here, so the provider has no tracker while the frame's lists are
// asked for. The call still hands out a record, which has to be released like any other.
TEST_F(ImageChangesTest, WithoutTrackerThreeEmptyLists) {
    // The pointers start at the bogus address 1 and the counts at 7, so the checks for null and
    // zero pass only if the call wrote each output. The pointers are compared and never
    // dereferenced.
    TrackedImage* added = reinterpret_cast<TrackedImage*>(1);
    TrackedImage* updated = added;
    TrackableId* removed = reinterpret_cast<TrackableId*>(1);
    uint32_t counts[3] = {7, 7, 7}, size = 0;
    ImageChanges* changes = Veyra_ImageTracking_AcquireChanges(
        m_Provider, &added, &counts[0], &updated, &counts[1], &removed, &counts[2], &size);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(updated, nullptr);
    EXPECT_EQ(removed, nullptr);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0u);
    // The element size is reported even though there is no element, so a caller can rely on it
    // before the first image appears.
    EXPECT_EQ(size, 80u);
    EXPECT_EQ(m_Trace.Lines().back().text,
              "ImageTrackingProvider::AcquireChanges(): Unable to acquire image tracking changes "
              "as m_TrackerHandle is not currently valid.\n");
    EXPECT_EQ(m_Trace.Lines().back().level, 0);
    Veyra_ImageTracking_ReleaseChanges(changes);
    // A null provider gives null with the same empty lists; null outputs are skipped.
    counts[0] = 7;
    // Only the first count and the size are passed this time. The count was set back to 7 above,
    // so the zero found below was written by this call and is not left over from the first one.
    EXPECT_EQ(Veyra_ImageTracking_AcquireChanges(nullptr, &added, &counts[0], nullptr, nullptr,
                                                 nullptr, nullptr, &size),
              nullptr);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(size, 80u);
}

// Walks one image through the states while image 0 stays tracked beside it. Each Frame compares
// the new reading with what was reported before, so the order of the steps matters: every
// expectation depends on the list the image was last in.
TEST_F(ImageChangesTest, ImagesGoFromAddedToUpdatedToRemovedAndBack) {
    TrackImages(2);
    Changes first = Frame();
    // An ASSERT, because elements 0 and 1 of this list are indexed here and again in the later
    // steps.
    ASSERT_EQ(first.added.size(), 2u);
    EXPECT_TRUE(first.updated.empty() && first.removed.empty());
    EXPECT_EQ(first.elementSize, 80u);
    for (uint64_t n = 0; n < 2; ++n) {
        const TrackedImage& image = first.added[n];
        EXPECT_EQ(image.trackableId.first, Target(n));
        // The second half of the id is the address of the database, the first half the target's
        // handle. One target reached through two databases therefore has two different ids.
        EXPECT_EQ(image.trackableId.second, reinterpret_cast<uint64_t>(m_Database));
        const ReferenceImageRecord record = Record(n);
        EXPECT_EQ(std::memcmp(image.sourceImageGuid, record.sourceImageGuid, 16), 0);
        EXPECT_FLOAT_EQ(image.size[0], 0.2f);
        EXPECT_FLOAT_EQ(image.size[1], 0.3f);
        EXPECT_EQ(image.trackingState, kImageTracked);
        // Frame has already released the change record and copied only the TrackedImage elements.
        // The record behind the native pointer must therefore outlive the lists it was reported
        // in.
        const auto* native = reinterpret_cast<const NativeImageRecord*>(image.native);
        EXPECT_EQ(native->one, 1u);
        EXPECT_EQ(native->target, Target(n));
        SimImageTarget target{};
        sim_image_target_state(Target(n), &target);
        EXPECT_EQ(target.enabled, 1);  // activated
    }

    // Image 1: limited, then a status that is neither 0 nor 1, then tracked.
    const uint64_t image1 = Target(1);
    // The new status is timed 1 ns ahead of the current clock. Frame moves the clock on by
    // 16,666,667 ns before it takes the snapshot, so the status is in force when the image is
    // read.
    sim_image_target_set_status(image1, sim_time_ns() + 1, 1);
    Changes limited = Frame();
    ASSERT_EQ(limited.updated.size(), 2u);
    // A limited image counts as still reported: it stays in updated with a different state, and
    // does not go through removed.
    EXPECT_EQ(limited.updated[1].trackingState, kImageLimited);
    EXPECT_TRUE(limited.added.empty() && limited.removed.empty());

    sim_image_target_set_status(image1, sim_time_ns() + 1, 7);
    Changes lost = Frame();
    // Image 0 is the one left in updated, while image 1 leaves the list in the same frame in which
    // it enters removed.
    EXPECT_EQ(lost.updated.size(), 1u);
    ASSERT_EQ(lost.removed.size(), 1u);
    EXPECT_TRUE(SameId(lost.removed[0], first.added[1].trackableId));
    // The status is still 7 in this frame. The image was already reported removed, so it must be
    // in none of the removed lists that follow until it has come back.
    EXPECT_TRUE(Frame().removed.empty());  // reported removed once

    sim_image_target_set_status(image1, sim_time_ns() + 1, 0);
    Changes back = Frame();
    ASSERT_EQ(back.added.size(), 1u);
    // The image returns under its old id, because losing it does not register a new target or
    // change the database.
    EXPECT_TRUE(SameId(back.added[0].trackableId, first.added[1].trackableId));
}

// Checks the two steps of the pose separately: the change of convention shows in the position, and
// the extra rotation multiplied on the right shows in the quaternion.
TEST_F(ImageChangesTest, PoseIsTheSnapshotPoseInHostConventionTimesTheFix) {
    TrackImages(1);
    uint64_t first = 0, second = 0;
    // The target's coordinate frame has an id of two 64-bit halves. They are needed to place a
    // transform under exactly the frame that the provider will look up for this image.
    sim_image_target_frame(Target(0), &first, &second);
    // Rotation (0, 0, 1, 0), position (1, 2, 3), vendor convention.
    const float transform[7] = {0, 0, 1, 0, 1, 2, 3};
    // Has to come before Frame, which takes the snapshot that the pose is read from.
    sim_set_frame_transform(first, second, transform);
    Changes changes = Frame();
    ASSERT_EQ(changes.added.size(), 1u);
    const Pose& pose = changes.added[0].pose;
    EXPECT_FLOAT_EQ(pose.position[0], 1);
    EXPECT_FLOAT_EQ(pose.position[1], 2);
    // Only z changes sign between the conventions, so (1, 2, 3) becomes (1, 2, -3). The fixed
    // rotation leaves the position alone.
    EXPECT_FLOAT_EQ(pose.position[2], -3);
    // (0, 0, -1, 0) ⊗ (0.6963642, -0.1227878, -0.1227878, -0.6963642)
    const float expected[4] = {-0.1227878f, -0.6963642f, 0.6963642f, -0.1227878f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pose.rotation[i], expected[i], 1e-6f) << i;

    // A moving target is followed frame by frame.
    const float velocity[3] = {0, 0, -1};
    // The path starts at the transform above and moves along vendor z at -1 per second. At a clock
    // of 0.5 s the vendor z is 2.5 and the expected host z is -2.5, which is -3 plus the clock in
    // seconds.
    sim_image_target_set_path(Target(0), transform, velocity);
    Changes moved = Frame();
    ASSERT_EQ(moved.updated.size(), 1u);
    EXPECT_NEAR(moved.updated[0].pose.position[2],
                -3.0f + static_cast<float>(sim_time_ns()) * 1e-9f, 1e-4f);
}

// SetDatabase only notes the change. The work is done by the next frame, which switches off the
// old images, lets go of the old database and activates the new one's images.
TEST_F(ImageChangesTest, NewDatabaseReportsEveryImageRemovedAndActivatesItsOwn) {
    TrackImages(2);
    const Changes first = Frame();
    ASSERT_EQ(first.added.size(), 2u);

    void* other = Veyra_ImageDatabase_Construct();
    ASSERT_EQ(Add(5, other), 1);
    Veyra_ImageTracking_SetDatabase(m_Provider, other);
    // One reference is the fixture's from construction and the other is the provider's. The old
    // database has to stay alive because its images are still needed to switch their targets off.
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 2);  // kept until its images are switched off
    const Changes swapped = Frame();
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 1);
    // Removal and addition fall into the same frame, so a consumer sees no frame in between with
    // both sets or with neither.
    EXPECT_EQ(swapped.removed.size(), 2u);
    ASSERT_EQ(swapped.added.size(), 1u);
    EXPECT_EQ(swapped.added[0].trackableId.second, reinterpret_cast<uint64_t>(other));
    SimImageTarget target{};
    // Leaving the list is not enough: the target itself must be switched off in the tracker, or
    // the device would go on looking for it.
    sim_image_target_state(Target(0), &target);
    EXPECT_EQ(target.enabled, 0);

    // Null: the next frame removes everything and tracking is off.
    Veyra_ImageTracking_SetDatabase(m_Provider, nullptr);
    // The test's own reference goes before the frame that reports the removal, so that frame can
    // work only if the provider still holds the database itself.
    Veyra_rco_release(other);  // the provider's reference keeps it alive
    const Changes none = Frame();
    ASSERT_EQ(none.removed.size(), 1u);
    EXPECT_TRUE(SameId(none.removed[0], swapped.added[0].trackableId));
    EXPECT_TRUE(none.added.empty() && none.updated.empty());
    // Starts at 1 so that the 0 checked below must have been written by the query of the tracker's
    // last settings.
    uint8_t enabled = 1;
    sim_image_tracker_last(nullptr, nullptr, &enabled);
    EXPECT_EQ(enabled, 0);
    // With no database set, a second frame finds nothing left to remove.
    EXPECT_TRUE(Frame().removed.empty());
}

// A database whose images were all activated once has its changed flag
// clear; handed over again it is activated again all the same.
TEST_F(ImageChangesTest, DatabaseHandedOverAgainIsActivatedAgain) {
    TrackImages(2);
    ASSERT_EQ(Frame().added.size(), 2u);
    // The clear flag is the starting point of this test: from here on, the flag alone gives no
    // reason to activate the images again.
    EXPECT_FALSE(Database().Changed());
    // Reads the state held by the simulated tracker and not the provider's own list, so the checks
    // below see whether the target was really switched.
    auto enabled = [&](uint64_t n) {
        SimImageTarget target{};
        sim_image_target_state(Target(n), &target);
        return target.enabled;
    };

    // Away and back over two frames.
    Veyra_ImageTracking_SetDatabase(m_Provider, nullptr);
    EXPECT_EQ(Frame().removed.size(), 2u);
    EXPECT_EQ(enabled(0), 0);
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_EQ(Frame().added.size(), 2u);
    EXPECT_EQ(enabled(0), 1);
    EXPECT_EQ(enabled(1), 1);
    // The current one once more: nothing changes.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    // Handing over the database already in use must not pass through removed and added, which
    // would make a consumer tear down and rebuild every image.
    const Changes same = Frame();
    EXPECT_EQ(same.updated.size(), 2u);
    EXPECT_TRUE(same.added.empty() && same.removed.empty());

    // Another database and back before the next frame.
    void* other = Veyra_ImageDatabase_Construct();
    ASSERT_EQ(Add(5, other), 1);
    Veyra_ImageTracking_SetDatabase(m_Provider, other);
    // By the time of the next frame the database is the same as at the last one. A comparison of
    // the two pointers alone would find no change, yet the handover still has to take effect.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    Veyra_rco_release(other);
    const Changes back = Frame();
    // Both images are in removed and in added of the same frame, under the same ids. A consumer
    // has to apply removals before additions, or it would end up with no images.
    EXPECT_EQ(back.removed.size(), 2u);
    ASSERT_EQ(back.added.size(), 2u);
    EXPECT_EQ(back.added[0].trackableId.second, reinterpret_cast<uint64_t>(m_Database));
    // The tracked list is rebuilt and not appended to: two entries, where leaving the old ones in
    // would give four.
    EXPECT_EQ(Provider().TrackedImages().size(), 2u);
    EXPECT_EQ(Frame().updated.size(), 2u);
}

// A refused deactivation is logged per image and the change goes on: the
// images are dropped and reported removed all the same.
TEST_F(ImageChangesTest, RefusedDeactivationIsLoggedAndTheImagesDropped) {
    TrackImages(2);
    ASSERT_EQ(Frame().added.size(), 2u);
    Veyra_ImageTracking_SetDatabase(m_Provider, nullptr);
    // Set after SetDatabase and before Frame, because the calls that disable the targets are made
    // by the frame. The refusal lasts until it is cleared.
    sim_set_result("MLImageTrackerUpdateTargetSettings", 4);
    m_Trace.Clear();
    const Changes dropped = Frame();
    sim_clear_result("MLImageTrackerUpdateTargetSettings");
    EXPECT_EQ(dropped.removed.size(), 2u);
    EXPECT_TRUE(Provider().TrackedImages().empty());
    // One line for each image and nothing else. The first refusal does not stop the loop, or image
    // 1 would have no line.
    ASSERT_EQ(m_Trace.Lines().size(), 2u);
    for (uint64_t n = 0; n < 2; ++n) {
        EXPECT_EQ(m_Trace.Lines()[n].level, 0);
        EXPECT_EQ(m_Trace.Lines()[n].text,
                  "ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): Unable to disable "
                  "tracking for image \"image" +
                      std::to_string(n) +
                      "\" due to an internal device error.  The image will be tracked but not "
                      "reported.  See above for more details.\n");
    }
    // Usable afterwards: the database comes back in added.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_EQ(Frame().added.size(), 2u);
}

// Covers two reasons for activation to be put off: an addition still under way, and a refusal by
// the tracker. In both cases the frame itself succeeds with empty lists, and a later frame does
// the work.
TEST_F(ImageChangesTest, ActivationWaitsForPendingAdditionsAndRetriesFailures) {
    TrackImages(2);
    // Stands in for a worker thread in the middle of adding an image. While the count of pending
    // additions is above zero, no image of the database is activated, not even those already
    // complete.
    Database().BeginAddition();
    EXPECT_TRUE(Frame().added.empty());
    EXPECT_TRUE(Provider().TrackedImages().empty());
    // Must balance BeginAddition; with the count left above zero the frames below would go on
    // waiting and log no refusal.
    Database().EndAddition();

    sim_set_result("MLImageTrackerUpdateTargetSettings", 4);
    const char* const refused =
        "ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): The "
        "image \"image0\" was unabled to be activated.\n";
    EXPECT_TRUE(Frame().added.empty());
    EXPECT_TRUE(Frame().added.empty());
    size_t lines = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines with exactly this text. Two
    // frames give two lines, which shows one new attempt in each frame.
    for (const TraceLine& line : m_Trace.Lines()) lines += line.text == refused;
    EXPECT_EQ(lines, 2u);
    // The flag stays set as long as activation is refused and is clear only after the frame in
    // which both images were activated.
    EXPECT_TRUE(Database().Changed());
    sim_clear_result("MLImageTrackerUpdateTargetSettings");
    EXPECT_EQ(Frame().added.size(), 2u);
    EXPECT_FALSE(Database().Changed());

    // A later addition is activated on the next frame, after the others.
    ASSERT_EQ(Add(2), 1);
    const Changes later = Frame();
    ASSERT_EQ(later.added.size(), 1u);
    EXPECT_EQ(later.added[0].trackableId.first, Target(2));
    // The images activated earlier stay in updated; activating the new one does not report them as
    // added again.
    EXPECT_EQ(later.updated.size(), 2u);
}

// A database whose images another provider registered: activation stops at
// the first one, every frame, and the database stays marked changed.
TEST_F(ImageChangesTest, ImagesRegisteredWithAnotherProviderAreNotActivated) {
    void* other = Veyra_ImageTracking_Construct();
    ASSERT_EQ(Veyra_ImageTracking_TryCreateNativeTracker(other), 1);
    const ReferenceImageRecord record = Record(4);
    // The image goes into the fixture's database but is registered through the other provider, so
    // the fixture's provider has no target for its texture.
    ASSERT_EQ(Veyra_ImageDatabase_AddImage(m_Database, other, &record, m_Pixels.data(), 4, 4, "x"),
              1);
    CreateTracker();
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_TRUE(Frame().added.empty());
    EXPECT_TRUE(Frame().added.empty());
    // Count is given the format string, placeholders included, while the text of a line holds the
    // finished message. The values are therefore checked separately below.
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::UpdateTrackedImageSetIfNecessary(): The image "
                            "with textureGuid: {%lx, %lx} has not been registered with the "
                            "provider yet.\n"),
              2u);
    // The texture GUID of Record(4) has the halves 0x7000 + 4 and 0x7100 + 4, printed in hex.
    EXPECT_NE(m_Trace.Lines().back().text.find("{7004, 7104}"), std::string::npos);
    EXPECT_TRUE(Database().Changed());
    Veyra_ImageTracking_Destroy(other);
}

// Each fault spoils the read of an image already reported: it is reported
// removed, with the line given (none for a status outside 0 and 1), and
// comes back in added once the fault is gone.
TEST_F(ImageChangesTest, MalformedResultsMakeAnImageNotTracked) {
    TrackImages(1);
    ASSERT_EQ(Frame().added.size(), 1u);
    const uint64_t target = Target(0);
    uint64_t first = 0, second = 0;
    // The real frame id is kept so that the case that reports a foreign frame can put it back when
    // it heals.
    sim_image_target_frame(target, &first, &second);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A valid identity rotation with a single NaN in the position, so that one bad component is
    // enough to fail the pose.
    const float nanTransform[7] = {0, 0, 0, 1, nan, 0, 0};
    const float fine[7] = {0, 0, 0, 1, 0, 1, -2};
    const char* const status =
        "ImageTrackingProvider::UpdateTrackedImage(): Tracking status of image with "
        "sourceImageGuid { %lx%lx } failed due to internal device error.  See above for more "
        "details.\n";
    const char* const frame =
        "ImageTrackingProvider::UpdateTrackedImage(): Unable to get coordinate frame unique "
        "identifier for image with sourceImageGuid { %lx%lx } due to internal device error.  See "
        "above for more details.\n";
    const char* const pose =
        "ImageTrackingProvider::UpdateTrackedImage(): Unable to get pose for image with "
        "sourceImageGuid { %lx%lx } with coordinate frame unique identifier { %lx%lx } due to "
        "internal device error.  See above for more details.\n";
    // The lambdas capture nothing, since only then do they convert to plain function pointers.
    // Whatever they need is passed in as arguments, and each uses just its share of them.
    struct Case {
        const char* what;
        void (*spoil)(uint64_t target, uint64_t first, uint64_t second, const float* nanTransform);
        void (*heal)(uint64_t target, uint64_t first, uint64_t second, const float* fine);
        const char* line;
    };
    const Case cases[] = {
        {"result fails",
         [](uint64_t, uint64_t, uint64_t, const float*) {
             sim_set_result("MLImageTrackerGetTargetResult", 4);
         },
         [](uint64_t, uint64_t, uint64_t, const float*) {
             sim_clear_result("MLImageTrackerGetTargetResult");
         },
         status},
        {"status 0xFFFFFFFF",
         [](uint64_t t, uint64_t, uint64_t, const float*) {
             // A start time of 0 already lies in the past, so the status holds at once. The call
             // itself succeeds, which is why this case expects no line, unlike the failing result
             // above.
             sim_image_target_set_status(t, 0, 0xFFFFFFFFu);
         },
         [](uint64_t t, uint64_t, uint64_t, const float*) { sim_image_target_clear_status(t); },
         nullptr},
        {"static data fails",
         [](uint64_t, uint64_t, uint64_t, const float*) {
             sim_set_result("MLImageTrackerGetTargetStaticData", 5);
         },
         [](uint64_t, uint64_t, uint64_t, const float*) {
             sim_clear_result("MLImageTrackerGetTargetStaticData");
         },
         frame},
        {"frame no snapshot has",
         [](uint64_t t, uint64_t, uint64_t, const float*) {
             // The static data is delivered, but its frame id leads to no pose. The failure thus
             // shows one step later than in the case before, with the pose line and not the frame
             // line.
             sim_image_target_report_frame(t, 0xDEAD, 0xBEEF);
         },
         [](uint64_t t, uint64_t f, uint64_t s, const float*) {
             sim_image_target_report_frame(t, f, s);
         },
         pose},
        {"pose not finite",
         [](uint64_t, uint64_t f, uint64_t s, const float* bad) {
             // Here the frame is found in the snapshot and only its contents are bad; this must
             // end the same way as a frame that is missing.
             sim_set_frame_transform(f, s, bad);
         },
         [](uint64_t, uint64_t f, uint64_t s, const float* good) {
             sim_set_frame_transform(f, s, good);
         },
         pose},
    };
    // The cases share one image and run in sequence. Each needs the image to be reported at its
    // start and leaves it so by healing, so a new case must undo its fault completely.
    for (const Case& c : cases) {
        // Clears the lines of the healed frame before, so the count below covers this fault alone.
        m_Trace.Clear();
        c.spoil(target, first, second, nanTransform);
        const Changes spoiled = Frame();
        EXPECT_EQ(spoiled.removed.size(), 1u) << c.what;
        EXPECT_TRUE(spoiled.added.empty() && spoiled.updated.empty()) << c.what;
        // The image is reported removed but keeps its entry in the provider's list with the state
        // not tracked. That entry is what lets it return without being activated again.
        EXPECT_EQ(Provider().TrackedImages()[0].trackingState, kImageNotTracked) << c.what;
        if (c.line != nullptr) {
            EXPECT_EQ(m_Trace.Count(c.line), 1u) << c.what;
        } else {
            EXPECT_TRUE(m_Trace.Lines().empty()) << c.what;
        }
        c.heal(target, first, second, fine);
        const Changes healed = Frame();
        ASSERT_EQ(healed.added.size(), 1u) << c.what;
        // The NaN must not linger in the stored pose after the frame's transform is good again.
        EXPECT_TRUE(std::isfinite(healed.added[0].pose.position[0])) << c.what;
    }
}

// Images are read in runs under one hold of the snapshot lock; the lists
// stay in image order across runs, and the lines of failed images follow in
// image order, the snapshot's own line before the provider's.
TEST_F(ImageChangesTest, ListsAndFailureLinesKeepImageOrderAcrossRuns) {
    // Many more images than the other tests use, so that the reading is split into several runs
    // and the order across their borders is put to the test.
    constexpr uint64_t kImages = 70;
    TrackImages(kImages);
    const Changes first = Frame();
    ASSERT_EQ(first.added.size(), kImages);
    for (uint64_t n = 0; n < kImages; ++n) {
        EXPECT_EQ(first.added[n].trackableId.first, Target(n)) << n;
    }
    const uint64_t spoiled[] = {3, 33, 64};
    // The second half of the foreign frame id is the image's own number, so each failure line can
    // be matched to its image.
    for (uint64_t n : spoiled) sim_image_target_report_frame(Target(n), 0xDEAD, n);
    m_Trace.Clear();
    const Changes changes = Frame();
    ASSERT_EQ(changes.removed.size(), 3u);
    ASSERT_EQ(changes.updated.size(), kImages - 3);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(changes.removed[k].first, Target(spoiled[k])) << k;
    // Image 3 has left the list, so image 4 moves up to index 3. The remaining images close the
    // gap and keep their order.
    EXPECT_EQ(changes.updated[3].trackableId.first, Target(4));
    const std::vector<TraceLine> lines = m_Trace.Lines();
    // Two lines for each of the three failed images: index 2k holds the snapshot's line and 2k + 1
    // the provider's line for the same image.
    ASSERT_EQ(lines.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
        const uint64_t n = spoiled[k];
        // A reverse search that may only match at position 0 is a test for a prefix.
        EXPECT_EQ(lines[2 * k].text.rfind("[Snapshot (ImageTrackingProvider)]", 0), 0u) << n;
        // For image 33 the text is "{ 50215121 } with coordinate frame unique identifier { dead21
        // }", 63 characters, which with the terminating null fills the buffer exactly. An index of
        // three hex digits would be cut short, so it needs a larger buffer.
        char guids[64];
        std::snprintf(guids, sizeof guids,
                      "{ %llx%llx } with coordinate frame unique identifier "
                      "{ dead%llx }",
                      static_cast<unsigned long long>(0x5000 + n),
                      static_cast<unsigned long long>(0x5100 + n),
                      static_cast<unsigned long long>(n));
        EXPECT_NE(lines[2 * k + 1].text.find(guids), std::string::npos) << lines[2 * k + 1].text;
    }
}

TEST_F(ImageChangesTest, AutomaticPolicyLetsAtMostTheMaximumMove) {
    TrackImages(3);
    // Asks the simulated tracker, so the checks compare what the device was told with the
    // provider's own set of moving images.
    auto stationary = [&](uint64_t n) {
        SimImageTarget target{};
        sim_image_target_state(Target(n), &target);
        return target.stationary;
    };
    EXPECT_EQ(Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 2), 1);
    ASSERT_EQ(Frame().added.size(), 3u);
    // The places go to the images in order: with a limit of 2, images 0 and 1 may move and image 2
    // is made stationary.
    EXPECT_EQ(Provider().MovingIndices(), (std::unordered_set<uint32_t>{0, 1}));
    EXPECT_EQ(stationary(0), 0);
    EXPECT_EQ(stationary(1), 0);
    EXPECT_EQ(stationary(2), 1);
    // Unchanged set: no further vendor calls.
    const uint64_t calls = sim_call_count("MLImageTrackerUpdateTargetSettings");
    Frame();
    EXPECT_EQ(sim_call_count("MLImageTrackerUpdateTargetSettings"), calls);

    // Lower: cleared and re-assigned from scratch.
    Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 1);
    Frame();
    // Going from 2 to 1 leaves image 0 moving and turns image 1 stationary, the same result as if
    // the limit had been 1 from the start.
    EXPECT_EQ(Provider().MovingIndices(), (std::unordered_set<uint32_t>{0}));
    EXPECT_EQ(stationary(0), 0);
    EXPECT_EQ(stationary(1), 1);
    EXPECT_EQ(stationary(2), 1);

    // 2^31 and more: no limit, once the set is rebuilt.
    Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, -1);
    Frame();
    EXPECT_EQ(Provider().MovingIndices().size(), 3u);
    EXPECT_EQ(stationary(1), 0);
    EXPECT_EQ(stationary(2), 0);
    // Policy off: the images activated as moving.
    Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(m_Provider, 0);
    // The limit last set was -1, yet the answer is 3: with the policy off, the number comes from
    // the images and not from the limit.
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(m_Provider), 3);
}

// Cases the moving set alone would miss: it stays empty under a limit of 0,
// and stays as it was when an image is activated once it is full.
TEST_F(ImageChangesTest, AutomaticPolicyHoldsTheLimitWhenTheSetDoesNotChange) {
    TrackImages(2);
    auto stationary = [&](uint64_t n) {
        SimImageTarget target{};
        sim_image_target_state(Target(n), &target);
        return target.stationary;
    };
    Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 0);
    ASSERT_EQ(Frame().added.size(), 2u);
    // The set is empty before and after this frame, so a comparison of the two finds no
    // difference, while both targets still have to be made stationary.
    EXPECT_TRUE(Provider().MovingIndices().empty());
    EXPECT_EQ(stationary(0), 1);
    EXPECT_EQ(stationary(1), 1);

    Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 2);
    Frame();
    EXPECT_EQ(stationary(0), 0);
    EXPECT_EQ(stationary(1), 0);
    // Images 0 and 1 already fill the limit of 2. The new image leaves the set as it is, but its
    // own target must still be told to be stationary.
    ASSERT_EQ(Add(2), 1);
    ASSERT_EQ(Frame().added.size(), 1u);
    EXPECT_EQ(Provider().MovingIndices().size(), 2u);
    EXPECT_EQ(stationary(2), 1);
}

TEST_F(ImageChangesTest, SteadyFrameAllocatesNothingAndEmptiesTheArena) {
    TrackImages(4);
    // The first frames activate the images, report them as added and may grow buffers. Only after
    // that is a frame steady, with every image in updated.
    for (int warm = 0; warm < 3; ++warm) Frame();
    m_Trace.Clear();
    for (int frame = 0; frame < 3; ++frame) {
        // Called apart from the acquisition, and before the counter starts, so that allocations of
        // the snapshot are not counted. Frame cannot be used here because it copies the lists into
        // vectors.
        NextSnapshot();
        TrackedImage* added = nullptr;
        TrackedImage* updated = nullptr;
        TrackableId* removed = nullptr;
        uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, size = 0;
        AllocationCounter counter;
        ImageChanges* changes =
            Veyra_ImageTracking_AcquireChanges(m_Provider, &added, &addedCount, &updated,
                                               &updatedCount, &removed, &removedCount, &size);
        // Must be asked before the release, while the record and its list are still in use. The
        // answer is kept in a variable so that no test macro runs inside the counted stretch.
        const bool inArena = g_ScratchArena.Contains(changes) && g_ScratchArena.Contains(updated);
        Veyra_ImageTracking_ReleaseChanges(changes);
        EXPECT_EQ(counter.Count(), 0u);
        EXPECT_TRUE(inArena);
        EXPECT_EQ(updatedCount, 4u);
        // The arena has to be empty after each frame and not just at the end, or its use would
        // grow with the number of frames.
        EXPECT_TRUE(g_ScratchArena.Empty());
    }
    EXPECT_TRUE(m_Trace.Lines().empty());
}

}  // namespace
