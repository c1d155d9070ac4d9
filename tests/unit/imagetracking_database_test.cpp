// The reference image database through its exports: counts, order, the
// changed flag, duplicate textures, and bad input.
#include "imagetracking_fixture.h"

using namespace veyra::imagetracking;

namespace {

using ImageDatabaseTest = ImageTrackingTest;

TEST_F(ImageDatabaseTest, AdditionsKeepTheirOrderAndSetTheChangedFlag) {
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 0u);
    EXPECT_EQ(Veyra_rco_retain_count(m_Database), 1);
    CreateTracker();
    // The numbers are not in ascending order, so a database that sorted its images would fail the
    // comparison by index below.
    for (uint64_t n : {3, 1, 2}) ASSERT_EQ(Add(n), 1);
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 3u);
    EXPECT_TRUE(Database().Changed());
    // Each addition raises the pending count only while it runs. All three are finished, so
    // nothing holds back activation.
    EXPECT_EQ(Database().PendingAdditions(), 0u);
    uint64_t expected[] = {3, 1, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        const ReferenceImageRecord record = Veyra_ImageDatabase_GetReferenceImageAt(m_Database, i);
        const ReferenceImageRecord want = Record(expected[i]);
        EXPECT_EQ(std::memcmp(&record, &want, sizeof record), 0) << i;  // bytes 40 to 55 too
    }
    // The target took the record's larger side, the name and the pixels.
    SimImageTarget target{};
    // The target is looked up in the simulated tracker by the name it was added under, which shows
    // that the name arrived.
    ASSERT_EQ(sim_image_target_state(Target(3), &target), 1);
    EXPECT_FLOAT_EQ(target.longerSide, 0.3f);
    // Registration alone leaves the target stationary and switched off. Enabling it is left to a
    // frame of a provider that has been given this database.
    EXPECT_EQ(target.stationary, 1);
    EXPECT_EQ(target.enabled, 0);
    EXPECT_EQ(target.width, 4u);
    EXPECT_EQ(target.format, 0u);
    EXPECT_EQ(target.pixelHash, sim_image_pixel_hash(m_Pixels.data(), 4, 4));
}

TEST_F(ImageDatabaseTest, AdditionWithoutTrackerStoresNothing) {
    EXPECT_EQ(Add(1), 0);
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 0u);
    EXPECT_FALSE(Database().Changed());
    // The pending count has to return to zero on failure too; if it stayed up, no image of this
    // database would ever be activated.
    EXPECT_EQ(Database().PendingAdditions(), 0u);
    EXPECT_EQ(m_Trace.Count("ImageTrackingProvider::TryRegisterImage(): Unable to register an "
                            "image as m_TrackerHandle is not currently valid.\n"),
              1u);
    // A vendor refusal: logged with the name, nothing stored.
    CreateTracker();
    // Now the tracker exists and the tracker's own call fails, so the addition gets one step
    // further than above and must still leave no record behind.
    sim_set_result("MLImageTrackerAddTargetFromArray", 4);
    EXPECT_EQ(Add(1, nullptr, "poster"), 0);
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 0u);
    const auto lines = m_Trace.Lines();
    EXPECT_EQ(lines.back().text,
              "ImageTrackingProvider::TryRegisterImage(): Failed to register "
              "image \"poster\" due to an internal device error.  See above "
              "for more details.\n");
}

TEST_F(ImageDatabaseTest, SameTextureTwiceGivesTwoRecordsAndOneTarget) {
    CreateTracker();
    ASSERT_EQ(Add(1), 1);
    ReferenceImageRecord again = Record(1);
    // The two records differ in the source GUID and share the texture GUID. The provider goes by
    // the texture, so the second addition finds the target already registered.
    again.sourceImageGuid[0] = 0xEE;
    ASSERT_EQ(Veyra_ImageDatabase_AddImage(m_Database, m_Provider, &again, m_Pixels.data(), 4, 4,
                                           "again"),
              1);
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 2u);
    // The second addition never reaches the tracker, and both records lead to the one target.
    EXPECT_EQ(sim_call_count("MLImageTrackerAddTargetFromArray"), 1u);
    EXPECT_EQ(sim_image_target_count(), 1u);
    // A second database shares the provider's registration too.
    void* other = Veyra_ImageDatabase_Construct();
    // Registrations belong to the provider and not to the database, so an addition to another
    // database finds the texture as well.
    EXPECT_EQ(Add(1, other), 1);
    EXPECT_EQ(sim_image_target_count(), 1u);
    Veyra_rco_release(other);
}

// Bad scripting input gets 0, a zeroed record or no effect, never a crash.
TEST_F(ImageDatabaseTest, BadInputIsRefused) {
    CreateTracker();
    const ReferenceImageRecord record = Record(1);
    const uint8_t* pixels = m_Pixels.data();
    struct Case {
        const char* what;
        void* database;
        void* provider;
        const ReferenceImageRecord* record;
        const void* pixels;
        uint32_t width, height;
    };
    // Each row spoils a single argument and leaves the others valid, so a refusal can be put down
    // to that argument alone.
    const Case cases[] = {
        {"null database", nullptr, m_Provider, &record, pixels, 4, 4},
        {"null provider", m_Database, nullptr, &record, pixels, 4, 4},
        {"null record", m_Database, m_Provider, nullptr, pixels, 4, 4},
        {"null pixels", m_Database, m_Provider, &record, nullptr, 4, 4},
        {"zero width", m_Database, m_Provider, &record, pixels, 0, 4},
        {"zero height", m_Database, m_Provider, &record, pixels, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Veyra_ImageDatabase_AddImage(c.database, c.provider, c.record, c.pixels, c.width,
                                               c.height, "bad"),
                  0)
            << c.what;
    }
    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(m_Database), 0u);
    EXPECT_EQ(Database().PendingAdditions(), 0u);
    // The input is refused before the tracker is called, so a bad addition cannot leave a target
    // without a record.
    EXPECT_EQ(sim_call_count("MLImageTrackerAddTargetFromArray"), 0u);
    // A null name registers as "".
    ASSERT_EQ(Veyra_ImageDatabase_AddImage(m_Database, m_Provider, &record, pixels, 4, 4, nullptr),
              1);
    EXPECT_NE(sim_image_target_find(""), 0u);

    EXPECT_EQ(Veyra_ImageDatabase_GetReferenceImageCount(nullptr), 0u);
    const ReferenceImageRecord zero{};
    // One record is stored, so index 0 is valid and 1 is the first one past the end. The largest
    // value would turn up as -1 if the index were treated as signed.
    for (uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
        const ReferenceImageRecord past =
            Veyra_ImageDatabase_GetReferenceImageAt(m_Database, index);
        EXPECT_EQ(std::memcmp(&past, &zero, sizeof zero), 0) << index;
    }
    const ReferenceImageRecord none = Veyra_ImageDatabase_GetReferenceImageAt(nullptr, 0);
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof zero), 0);
}

}  // namespace
