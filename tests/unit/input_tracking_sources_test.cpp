// The hand and eye sources and the two eye holders.
#include <gtest/gtest.h>

#include <array>

#include "input/eye_tracking_data_source.h"
#include "input/hand_tracking_configuration.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_exports.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "simdevice/perception_control.h"
#include "support/input_fixture.h"

using namespace veyra::input;
using namespace veyra::perception;

namespace {

class InputTrackingSourcesTest : public InputProviderFixture {
protected:
    // Both eye holders are globals that outlive a test, so each is switched off here; a tracker
    // left on would spoil the counts of the next test. The command goes through the host's record
    // and so has to come before the base teardown.
    void TearDown() override {
        Veyra_InputSetEyeTrackerActive(0);
        uint8_t off = 0;
        InputProviderCallbacks* record = m_Host.Callbacks();
        record->HandleDeviceCommand(kHandle, record->userData, 0x4D4C5345, 2, &off, 1);
        InputProviderFixture::TearDown();
    }
    // Switches the command holder through the host's record, as the host would. An ASSERT in a
    // helper returns only from the helper, so the calling test carries on after a failure.
    void CommandHolder(uint8_t active) {
        InputProviderCallbacks* record = m_Host.Callbacks();
        ASSERT_EQ(record->HandleDeviceCommand(kHandle, record->userData, 0x4D4C5345, 2, &active, 1),
                  0);
    }
};

TEST_F(InputTrackingSourcesTest, ExportHolderKeepsOneTracker) {
    Veyra_InputSetEyeTrackerActive(1);
    // Activating an active holder must change nothing: the create count stays at 1, and the single
    // deactivation below is enough to bring the tracker count to 0.
    Veyra_InputSetEyeTrackerActive(1);
    EXPECT_EQ(Veyra_InputGetEyeTrackerActive(), 1);
    EXPECT_EQ(sim_call_count("MLEyeTrackingCreate"), 1u);
    EXPECT_EQ(sim_perception_running(), 1u);
    Veyra_InputSetEyeTrackerActive(0);
    EXPECT_EQ(Veyra_InputGetEyeTrackerActive(), 0);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
}

TEST_F(InputTrackingSourcesTest, BothHoldersShareOneSource) {
    Veyra_InputSetEyeTrackerActive(1);
    CommandHolder(1);
    EXPECT_EQ(g_EyeTrackerExportHolder.Source(), g_EyeTrackerCommandHolder.Source());
    EXPECT_EQ(sim_call_count("MLEyeTrackingCreate"), 1u);
    // The source lives as long as either holder has it. Tracker count goes from 1 with both, to 1
    // with the command holder alone, to 0 after CommandHolder(0).
    Veyra_InputSetEyeTrackerActive(0);
    EXPECT_EQ(sim_eye_tracker_count(), 1u);  // the command holder keeps it
    // The getter answers for the export holder alone, so it gives 0 although a tracker is still
    // running.
    EXPECT_EQ(Veyra_InputGetEyeTrackerActive(), 0);
    CommandHolder(0);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
}

TEST_F(InputTrackingSourcesTest, EyeCreationFailures) {
    // The setter returns nothing, so the failed creation shows only in the getter still giving 0.
    sim_set_result("MLEyeTrackingCreate", 4);
    Veyra_InputSetEyeTrackerActive(1);
    EXPECT_EQ(Veyra_InputGetEyeTrackerActive(), 0);
    sim_clear_result("MLEyeTrackingCreate");
    // Here creation succeeds and the later read of the static data fails, so the tracker already
    // made has to be destroyed again. The destroy count of exactly 1 also shows that the failed
    // creation above destroyed nothing.
    sim_set_result("MLEyeTrackingGetStaticData", 4);
    EXPECT_FALSE(AcquireEyeTrackingDataSource());
    EXPECT_EQ(sim_call_count("MLEyeTrackingDestroy"), 1u);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
}

TEST_F(InputTrackingSourcesTest, EyeSourceReadsStateAndFrames) {
    std::shared_ptr<EyeTrackingDataSource> eyes = AcquireEyeTrackingDataSource();
    ASSERT_TRUE(eyes);
    EXPECT_EQ(FindEyeTrackingDataSource(), eyes);
    uint64_t frames[6];
    sim_eye_frames(frames);
    // One check takes the first half of a pair and the other the second half of the other eye's
    // pair, so swapped halves or swapped eyes would show.
    EXPECT_EQ(eyes->StaticData().leftCenter.first, frames[2]);
    EXPECT_EQ(eyes->StaticData().rightCenter.second, frames[5]);
    EyeTrackingState state{};
    sim_eye_set_calibration_status(3);
    EXPECT_TRUE(eyes->GetState(&state));
    EXPECT_EQ(state.calibrationStatus, 3u);
    EXPECT_FALSE(eyes->GetState(nullptr));
    Pose pose{};
    EXPECT_FALSE(eyes->GetFixationPoint(&pose));  // no snapshot taken yet
}

TEST_F(InputTrackingSourcesTest, HandSourceAppliesTheCurrentConfiguration) {
    std::array<uint8_t, 20> seen;
    // A non-zero fill makes the all-zero comparison below mean something: the bytes must really
    // have been written.
    seen.fill(0xEE);
    {
        // The inner scope ends the only reference, which destroys the tracker. The configuration
        // is applied on acquiring a new source, so the changed one below needs the old source
        // gone.
        std::shared_ptr<HandTrackingDataSource> hands = AcquireHandTrackingDataSource();
        ASSERT_TRUE(hands);
        EXPECT_EQ(FindHandTrackingDataSource(), hands);
        sim_hand_last_configuration(seen.data());
        EXPECT_EQ(seen, (std::array<uint8_t, 20>{}));  // all zero while nobody set one
    }
    EXPECT_FALSE(FindHandTrackingDataSource());
    EXPECT_EQ(sim_hand_tracker_count(), 0u);

    g_HandTrackingConfiguration.switches[0] = 1;
    // 5u << 24 is 0x05000000, stored little-endian as 00 00 00 05 in bytes 16 to 19, so the 5
    // lands in the last of the 20 bytes.
    g_HandTrackingConfiguration.value16 = 5u << 24;  // byte 19
    std::shared_ptr<HandTrackingDataSource> hands = AcquireHandTrackingDataSource();
    sim_hand_last_configuration(seen.data());
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[19], 5);
    hands.reset();
    // The configuration is a global, so it is put back to its default for whatever runs next.
    g_HandTrackingConfiguration = HandTrackingConfiguration{};

    sim_set_result("MLHandTrackingSetConfiguration", 4);
    EXPECT_FALSE(AcquireHandTrackingDataSource());
    EXPECT_EQ(sim_hand_tracker_count(), 0u);  // the tracker created was destroyed
    // Cleared before the next failure is set up, so that the last acquisition fails in creation
    // and not in the configuration step.
    sim_clear_result("MLHandTrackingSetConfiguration");
    sim_set_result("MLHandTrackingCreate", 4);
    EXPECT_FALSE(AcquireHandTrackingDataSource());
}

}  // namespace
