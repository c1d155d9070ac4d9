// The image tracking provider: its native tracker, the hand-over of a
// database, the stationary settings of single images and the policy
// exports, over the simulated image tracker.
#include "imagetracking_fixture.h"

#include "imagetracking/guid128.h"

using namespace veyra::imagetracking;

namespace {

using ImageTrackingProviderTest = ImageTrackingTest;

// The trace is searched for this exact text, closing newline included, so a change to the
// provider's wording has to be made here too.
const char* const kAlreadyAcquired =
    "ImageTrackingProvider::TryCreateNativeTracker(): Tracker Handle has already been acquired.\n";

TEST_F(ImageTrackingProviderTest, TrackerIsCreatedOnceWithTrackingOff) {
    EXPECT_EQ(Veyra_ImageTracking_IsNativeTrackerHandleValid(m_Provider), 0);
    CreateTracker();
    EXPECT_EQ(Veyra_ImageTracking_IsNativeTrackerHandleValid(m_Provider), 1);
    uint64_t handle = 0;
    uint32_t limit = 0;
    // Starting at 9, a value no tracker setting takes here, the later check for 0 proves that the
    // simulator really wrote the byte.
    uint8_t enabled = 9;
    ASSERT_EQ(sim_image_tracker_last(&handle, &limit, &enabled), 1);
    EXPECT_EQ(limit, 25u);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(Provider().TrackerHandle(), handle);
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::TryCreateNativeTracker(): Success!\n"), 1u);

    // A second request is refused before it reaches the vendor's create call. The tracker count
    // stays 1 and the handle is unchanged, so the first tracker is neither leaked nor replaced.
    EXPECT_EQ(Veyra_ImageTracking_TryCreateNativeTracker(m_Provider), 0);
    EXPECT_EQ(m_Trace.Count(kAlreadyAcquired), 1u);
    EXPECT_EQ(sim_image_tracker_count(), 1u);
    EXPECT_EQ(Provider().TrackerHandle(), handle);

    // The last reference destroys the tracker; a refusal is logged.
    Veyra_ImageTracking_Destroy(m_Provider);
    // The old pointer is dead after Destroy, so the member gets a new provider at once.
    // Constructing one creates no tracker, which is why the count below can be 0.
    m_Provider = Veyra_ImageTracking_Construct();
    EXPECT_EQ(sim_image_tracker_count(), 0u);
    EXPECT_EQ(sim_call_count("MLImageTrackerDestroy"), 1u);
    CreateTracker();
    // The refusal comes up while the provider is being destroyed, when no result reaches the
    // caller, so the test looks for it in the trace.
    sim_set_result("MLImageTrackerDestroy", 4);
    Veyra_ImageTracking_Destroy(m_Provider);
    m_Provider = Veyra_ImageTracking_Construct();
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::~ImageTrackingProvider(): Failed to destroy "
                            "native tracker due to an internal device error.\n"),
              1u);
}

TEST_F(ImageTrackingProviderTest, TrackerCreationFailuresLeaveNoTracker) {
    // A null function means that no vendor call is made to fail and the injected fault alone
    // causes the failure. The line is the trace text that tells the three failures apart.
    struct Case {
        const char* function;
        uint32_t fault;
        const char* line;
    };
    const Case cases[] = {
        {"MLImageTrackerInitSettings", SIM_IMAGE_FAULT_NONE,
         "ImageTrackingProvider::TryCreateNativeTracker(): Unable to initialize default settings "
         "due to an internal device error.  See above for more details.\n"},
        {"MLImageTrackerCreate", SIM_IMAGE_FAULT_NONE,
         "ImageTrackingProvider::TryCreateNativeTracker(): Unable to create native tracking "
         "resource due to internal device error.  See above for more details.\n"},
        {nullptr, SIM_IMAGE_FAULT_CREATE_WITHOUT_HANDLE,
         "ImageTrackingProvider::TryCreateNativeTracker(): Failure - m_TrackerHandle has not been "
         "set, yet creating the Magic Leap Image Tracker succeeded. This should not happen!\n"},
    };
    for (const Case& c : cases) {
        // Without clearing, lines from earlier passes would stay in the trace and the count of 1
        // would not belong to this case alone.
        m_Trace.Clear();
        if (c.function != nullptr) sim_set_result(c.function, 4);
        // In the third case the create call reports success but hands back no handle, so the
        // provider has to check the handle as well as the result. A fault acts once, which is why
        // nothing clears it before the tracker is created at the end.
        sim_image_inject_fault(c.fault);
        EXPECT_EQ(Veyra_ImageTracking_TryCreateNativeTracker(m_Provider), 0) << c.line;
        // The handle must still be invalid after a failure. Otherwise the next pass would stop at
        // the refusal for a tracker already acquired and never reach its own failure.
        EXPECT_EQ(Veyra_ImageTracking_IsNativeTrackerHandleValid(m_Provider), 0);
        EXPECT_EQ(m_Trace.Count(c.line), 1u);
        // A forced result stays until it is cleared. Left in place, the failing settings call
        // would keep the second case from ever reaching MLImageTrackerCreate.
        if (c.function != nullptr) sim_clear_result(c.function);
    }
    // Usable afterwards.
    CreateTracker();
}

TEST_F(ImageTrackingProviderTest, SetDatabaseSwitchesTrackingAndHoldsAReference) {
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::SetDatabase(): Unable to set the database as "
                            "the m_TrackerHandle is not currently valid.\n"),
              1u);
    // The single reference is the test's own. The provider refuses before it retains, so a
    // database offered without a tracker is not held.
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 1);

    CreateTracker();
    uint8_t enabled = 0;
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 2);
    sim_image_tracker_last(nullptr, nullptr, &enabled);
    EXPECT_EQ(enabled, 1);
    // The same database again changes nothing.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    // The one update comes from the first SetDatabase. Creating the tracker and setting the same
    // database again add none, and the second call takes no further reference either.
    EXPECT_EQ(sim_call_count("MLImageTrackerUpdateSettings"), 1u);
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 2);

    // Null is a valid argument: it gives up the held database, taking the count from 2 back to 1,
    // and switches tracking off.
    Veyra_ImageTracking_SetDatabase(m_Provider, nullptr);
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 1);
    sim_image_tracker_last(nullptr, nullptr, &enabled);
    EXPECT_EQ(enabled, 0);

    // A refused update restores the byte; the database is taken all the same.
    sim_set_result("MLImageTrackerUpdateSettings", 4);
    // Tracking is off at this point, so the refused change from 0 to 1 falls back to 0. The
    // reference count still rises to 2, so a held database does not imply that tracking is on.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    EXPECT_EQ(Provider().TrackerSettings().enabled, 0);
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 2);
    // Count compares the unformatted message, so the placeholders stay in the expected text. The
    // stored line checked next holds the text with its values filled in.
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::UpdateTrackerSettings(): Failed to set "
                            "tracking to %s with %u simultaneous image tracking limit due to an "
                            "internal device error.  See above for more details.\n"),
              1u);
    EXPECT_EQ(m_Trace.Lines().back().text,
              "ImageTrackingProvider::UpdateTrackerSettings(): Failed to set tracking to true "
              "with 25 simultaneous image tracking limit due to an internal device error.  See "
              "above for more details.\n");
}

TEST_F(ImageTrackingProviderTest, StationaryRequestsTurnTheAutomaticPolicyOff) {
    CreateTracker();
    // The two 64-bit halves are logged in hexadecimal with a dash between them, so this value
    // appears as ab-cd in the message below.
    const Guid128 unknown{0xAB, 0xCD};
    EXPECT_EQ(Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(m_Provider),
              1);
    // The request fails, yet the policy goes from 1 to 0: asking is enough to turn it off, whether
    // or not the image is known.
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, &unknown, 1), 0);
    EXPECT_EQ(Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(m_Provider),
              0);
    EXPECT_EQ(m_Trace.Lines().back().level, 2);
    EXPECT_EQ(m_Trace.Lines().back().text,
              "ImageTrackingProvider::TrySetReferenceImageStationary(): Unable to find image "
              "settings for image with textureGuid <ab-cd>, the add image job may not have "
              "completed yet or failed to add the image.\n");

    // Registered, not in the current database: remembered, no vendor call.
    ASSERT_EQ(Add(1), 1);
    const Guid128 texture = Texture(1);
    // The baseline is taken after the image was added, so that calls made while adding it cannot
    // blur the comparison.
    const uint64_t before = sim_call_count("MLImageTrackerUpdateTargetSettings");
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, &texture, 1), 1);
    EXPECT_EQ(sim_call_count("MLImageTrackerUpdateTargetSettings"), before);
    RegisteredImage image;
    ASSERT_TRUE(Provider().TryGetRegisteredImage(texture, &image));
    EXPECT_EQ(image.stationary, 1);

    // In the current database: sent enabled, stored only on success.
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    // The stored value is 1 and the request asks for 0. Because the refused change is not stored,
    // the same request still counts as a change later and is sent again once the vendor accepts
    // it.
    sim_set_result("MLImageTrackerUpdateTargetSettings", 4);
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, &texture, 0), 0);
    EXPECT_EQ(m_Trace.Lines().back().text,
              "ImageTrackingProvider::TrySetReferenceImageStationary(): Failed to update "
              "\"image1\" settings to stationary due to an internal device error.\n");
    ASSERT_TRUE(Provider().TryGetRegisteredImage(texture, &image));
    EXPECT_EQ(image.stationary, 1);
    sim_clear_result("MLImageTrackerUpdateTargetSettings");
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, &texture, 0), 1);
    // The target is read from the simulator rather than the provider, which shows what actually
    // arrived there.
    SimImageTarget target{};
    sim_image_target_state(Target(1), &target);
    EXPECT_EQ(target.stationary, 0);
    EXPECT_EQ(target.enabled, 1);
    // Already so: true without a vendor call.
    const uint64_t calls = sim_call_count("MLImageTrackerUpdateTargetSettings");
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, &texture, 0), 1);
    EXPECT_EQ(sim_call_count("MLImageTrackerUpdateTargetSettings"), calls);
}

TEST_F(ImageTrackingProviderTest, MovingImageLimitAndPolicyExports) {
    // No tracker exists in this test; the limit is kept by the provider and can be read and set
    // without one.
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(m_Provider), 25);
    EXPECT_EQ(Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 3), 1);
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(m_Provider), 3);
    Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(m_Provider, 0);
    // With the policy off the call returns 0 but still stores 7. The getter then reports a
    // different number, and the 7 shows again once the policy is back on.
    EXPECT_EQ(Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 7), 0);
    EXPECT_EQ(Provider().MaxMovingImages(), 7);
    // Policy off: the count of images activated as moving (none yet).
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(m_Provider), 0);
    Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(m_Provider, 1);
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(m_Provider), 7);

    // A null provider: nothing happens, 0 comes back.
    const Guid128 texture = Texture(1);
    EXPECT_EQ(Veyra_ImageTracking_TryCreateNativeTracker(nullptr), 0);
    EXPECT_EQ(Veyra_ImageTracking_IsNativeTrackerHandleValid(nullptr), 0);
    Veyra_ImageTracking_SetDatabase(nullptr, m_Database);
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(nullptr, &texture, 1), 0);
    EXPECT_EQ(Veyra_ImageTracking_TrySetReferenceImageStationary(m_Provider, nullptr, 1), 0);
    Veyra_ImageTracking_SetAutomaticStationaryImageSettingsEnforcementPolicy(nullptr, 1);
    // A null provider gives the same 0 as a policy that is off, so the result alone cannot tell
    // the two apart.
    EXPECT_EQ(Veyra_ImageTracking_GetAutomaticStationaryImageSettingsEnforcementPolicy(nullptr), 0);
    EXPECT_EQ(Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages(nullptr, 1), 0);
    EXPECT_EQ(Veyra_ImageTracking_GetMaximumNumberOfMovingImages(nullptr), 0);
    Veyra_ImageTracking_Destroy(nullptr);
    Veyra_ImageTracking_ReleaseChanges(nullptr);
    // The call with a null provider above must not have retained the database, so the test's own
    // reference is still the single one.
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 1);
}

TEST_F(ImageTrackingProviderTest, MalformedTargetHandlesAreRefused) {
    CreateTracker();
    // The placeholder stays in the text because the trace counts unformatted messages, so one
    // string covers the failures of images 1 and 3.
    const char* const failed =
        "ImageTrackingProvider::TryRegisterImage(): Failed to register "
        "image \"%s\" due to an internal device error.  See above for "
        "more details.\n";
    sim_image_inject_fault(SIM_IMAGE_FAULT_ADD_WITHOUT_HANDLE);
    EXPECT_EQ(Add(1), 0);
    ASSERT_EQ(Add(2), 1);
    // Accepting a repeated handle would leave two images sharing one target, and a change to one
    // would then reach the other.
    sim_image_inject_fault(SIM_IMAGE_FAULT_ADD_REPEATS_HANDLE);  // image 2's handle for image 3
    EXPECT_EQ(Add(3), 0);
    EXPECT_EQ(m_Trace.Count(failed), 2u);
    // Just image 2 is counted. The refused images leave no entry in the database or the provider,
    // which lets both be added again below.
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 1u);
    RegisteredImage image;
    EXPECT_FALSE(Provider().TryGetRegisteredImage(Texture(1), &image));
    EXPECT_FALSE(Provider().TryGetRegisteredImage(Texture(3), &image));
    // Both register once the vendor behaves.
    EXPECT_EQ(Add(1), 1);
    EXPECT_EQ(Add(3), 1);
}

TEST(ImageTrackingGuidHash, FnvOfEachHalfCombined) {
    // FNV-1a-64 of eight zero bytes is 0xa8c7f832281a39c5.
    const uint64_t zeroHalf = 0xa8c7f832281a39c5ull;
    // The hash of one half is multiplied by 486187739 and the hash of the other is added, wrapping
    // at 64 bits. Two equal halves give a value that can be written out from one known hash.
    EXPECT_EQ(Guid128Hash{}(Guid128{0, 0}), zeroHalf * 486187739ull + zeroHalf);
    // Zero halves cannot reveal a change in the order of bytes or halves; this fixed value with
    // distinct bytes can.
    EXPECT_EQ(Guid128Hash{}(Guid128{0x0123456789abcdefull, 0xfedcba9876543210ull}),
              0xdbb11567e21d4fecull);
    // A plain sum or exclusive-or of the two hashes would make swapped halves collide. Multiplying
    // one of them keeps the order significant.
    EXPECT_NE(Guid128Hash{}(Guid128{1, 0}), Guid128Hash{}(Guid128{0, 1}));
}

}  // namespace
