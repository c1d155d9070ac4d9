// The headset's state: head pose by update type, the eye features and their
// failures, tracking state, and origin updates from map events.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "input/eye_tracking_data_source.h"
#include "input/input_exports.h"
#include "perception/head_tracking_data_source.h"
#include "simdevice/perception_control.h"
#include "support/input_fixture.h"

using namespace veyra::input;
using namespace veyra::perception;

namespace {

using Floats3 = std::array<float, 3>;
using Floats4 = std::array<float, 4>;

// Features that need an eye source. They stay unwritten without one, and for update type 1 even
// when there is one.
const char* const kEyeFeatures[] = {"Eye - Calibration Status", "Fixation Point - Confidence",
                                    "Eye - Left Center Confidence", "Eye - Right Center Confidence",
                                    "Eyes"};

// The headset is device 2. Its description is fetched in SetUp because Written walks the feature
// list it yields.
class InputHeadsetStateTest : public InputProviderFixture {
protected:
    void SetUp() override {
        InputProviderFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(m_Host.Describe(2), 0);
    }
    void TearDown() override {
        // The exports' eye tracker is not tied to one test, so it is switched off here to let the
        // next one start without eyes.
        Veyra_InputSetEyeTrackerActive(0);
        InputProviderFixture::TearDown();
    }

    int32_t Update(uint32_t type = 0) {
        m_Host.ClearValues();
        EXPECT_EQ(m_Host.UpdateFrame(), 0);
        return m_Host.Report(2, type);
    }

    const TestValue& V(const char* feature) { return m_Host.Value(2, feature); }

    // Adds up the writes to all features of the headset, so 0 proves that a failed report left
    // nothing half written.
    uint32_t Written() {
        uint32_t total = 0;
        for (const TestFeature& feature : m_Host.Definition(2).features)
            total += V(feature.name.c_str()).sets;
        return total;
    }
};

TEST_F(InputHeadsetStateTest, RegularUpdateWritesTheSnapshotsHeadPose) {
    ASSERT_EQ(Update(0), 0);
    // The expected pose is read from the provider's own head source, so the test does not depend
    // on the simulator's numbers.
    Pose head{};
    ASSERT_TRUE(TryGetHeadPose(Provider()->m_HeadSource, &head));
    for (const char* feature : {"Device - Position", "CenterEye - Position"}) {
        EXPECT_EQ(V(feature).As<Floats3>(),
                  (Floats3{head.position[0], head.position[1], head.position[2]}));
    }
    EXPECT_EQ(V("CenterEye - Rotation").As<Floats4>(), V("Device - Rotation").As<Floats4>());
    EXPECT_EQ(V("TrackingState").As<uint32_t>(), 3u);
    EXPECT_EQ(V("IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(V("Confidence").As<float>(), 1.0f);
    for (const char* feature : kEyeFeatures) EXPECT_EQ(V(feature).sets, 0u);  // no eye source
}

// Update type 1 takes the pose from the eye poses last set on the head source instead of the head
// pose of the frame.
TEST_F(InputHeadsetStateTest, UpdateTypeOneUsesTheCentreEyeAndNoEyes) {
    // With an eye source present, the missing eye features can only be due to the update type.
    Veyra_InputSetEyeTrackerActive(1);
    const Pose eye0{{1.0f, 2.0f, 3.0f}, {0, 0, 0, 1}};
    const Pose eye1{{3.0f, 2.0f, 3.0f}, {0, 0, 0, 1}};
    SetEyePoses(Provider()->m_HeadSource, eye0, eye1);
    // The centre is queried instead of computed here, which leaves the way it is formed from the
    // two eyes out of this test.
    Pose centre{};
    ASSERT_TRUE(QueryEyePose(Provider()->m_HeadSource, kCenterEye, &centre));
    // Mode 1 lowers the tracking state to 2 but still counts as tracked. The confidence passes
    // through unchanged.
    sim_set_head_tracking_state(1, 0.5f);
    ASSERT_EQ(Update(1), 0);
    EXPECT_EQ(V("Device - Position").As<Floats3>(),
              (Floats3{centre.position[0], centre.position[1], centre.position[2]}));
    EXPECT_EQ(V("TrackingState").As<uint32_t>(), 2u);
    EXPECT_EQ(V("IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(V("Confidence").As<float>(), 0.5f);
    for (const char* feature : kEyeFeatures) EXPECT_EQ(V(feature).sets, 0u);
}

// For a regular update the head pose is required, and it is obtained before anything is written.
TEST_F(InputHeadsetStateTest, HeadPoseFailureWritesNothing) {
    uint64_t first = 0, second = 0;
    sim_head_frame(&first, &second);
    sim_remove_frame(first, second);
    EXPECT_EQ(Update(0), 1);
    EXPECT_EQ(Written(), 0u);
    // The head frame is still missing here. Type 1 succeeds because it never asks for it.
    EXPECT_EQ(Update(1), 0);  // the centre eye needs no snapshot
}

// Failing to read the tracking state does not fail the report. The features are written as 0, so
// the host does not keep old values.
TEST_F(InputHeadsetStateTest, TrackingStateFailureAndLoss) {
    sim_set_result("MLHeadTrackingGetState", 4);
    ASSERT_EQ(Update(0), 0);
    EXPECT_EQ(V("TrackingState").sets, 1u);
    EXPECT_EQ(V("TrackingState").As<uint32_t>(), 0u);
    EXPECT_EQ(V("IsTracked").As<uint8_t>(), 0);
    EXPECT_EQ(V("Confidence").As<float>(), 0.0f);
    sim_clear_result("MLHeadTrackingGetState");
    // A lost mode gives tracking state 0 but keeps the reported confidence, unlike the failed read
    // above. It also leaves an origin update pending for a later map event.
    sim_set_head_tracking_state(3, 0.25f);
    ASSERT_EQ(Update(0), 0);
    EXPECT_EQ(V("TrackingState").As<uint32_t>(), 0u);
    EXPECT_EQ(V("Confidence").As<float>(), 0.25f);
    EXPECT_EQ(Provider()->m_OriginUpdatePending, 1);
}

TEST_F(InputHeadsetStateTest, EyesFromTheEyeSource) {
    Veyra_InputSetEyeTrackerActive(1);
    // The arguments are fixation point, left eye and right eye. Three different values reveal any
    // mix-up between them.
    sim_eye_set_confidences(0.75f, 0.5f, 0.25f);
    // The left eye blinks and the right does not, which should give openness 0 and 1.
    sim_eye_set_blink(1, 0);
    sim_eye_set_calibration_status(6);
    ASSERT_EQ(Update(0), 0);
    EXPECT_EQ(V("Eye - Calibration Status").As<uint32_t>(), 6u);
    EXPECT_EQ(V("Fixation Point - Confidence").As<float>(), 0.75f);
    EXPECT_EQ(V("Eye - Left Center Confidence").As<float>(), 0.5f);
    EXPECT_EQ(V("Eye - Right Center Confidence").As<float>(), 0.25f);
    const EyesValue eyes = V("Eyes").As<EyesValue>();
    std::shared_ptr<EyeTrackingDataSource> source = FindEyeTrackingDataSource();
    Pose fixation{}, left{}, right{};
    // No update has run since the report, so the source still holds the poses that were written to
    // the host.
    ASSERT_TRUE(source->GetFixationPoint(&fixation) && source->GetLeftEyeCenter(&left) &&
                source->GetRightEyeCenter(&right));
    EXPECT_EQ(eyes.fixationPoint[2], fixation.position[2]);
    EXPECT_EQ(eyes.leftPosition[0], left.position[0]);
    EXPECT_EQ(eyes.rightPosition[0], right.position[0]);
    EXPECT_EQ(eyes.rightRotation[3], right.rotation[3]);
    EXPECT_EQ(eyes.leftOpenness, 0.0f);
    EXPECT_EQ(eyes.rightOpenness, 1.0f);
}

// The eyes are read before the first write. A failure therefore also holds back the head pose and
// tracking state, although those were available.
TEST_F(InputHeadsetStateTest, EyeFailuresWriteNothingAtAll) {
    Veyra_InputSetEyeTrackerActive(1);
    sim_set_result("MLEyeTrackingGetState", 4);
    EXPECT_EQ(Update(0), 1);
    EXPECT_EQ(Written(), 0u);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error getting eye tracking state\n"), 1u);
    // Cleared so that the second failure comes from the transforms and not again from the state.
    sim_clear_result("MLEyeTrackingGetState");

    uint64_t frames[6];
    // Six numbers make three frames of two numbers each. Elements 2 and 3 together identify one
    // frame.
    sim_eye_frames(frames);
    sim_remove_frame(frames[2], frames[3]);  // the left eye
    EXPECT_EQ(Update(0), 1);
    EXPECT_EQ(Written(), 0u);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error getting eye transforms\n"), 1u);
}

TEST_F(InputHeadsetStateTest, WithoutHeadSourceTheReportFails) {
    // Set before the restart because the head tracker is created during start. Start still
    // succeeds without it, and the failure shows only in the report.
    sim_set_result("MLHeadTrackingCreate", 4);
    Stop();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Update(0), 1);
    EXPECT_EQ(Written(), 0u);
}

// Bit 0 and lost tracking each mark an origin update as pending. Bit 1 reports a pending update
// once and clears it, and bit 3 reports twice whether or not one is pending.
TEST_F(InputHeadsetStateTest, MapEventsReportOriginUpdates) {
    struct Step {
        uint32_t mode;
        uint64_t events;
        uint32_t originCalls;  // TrackingOriginUpdated calls in this step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Within one update, pending is set before bit 1 is looked at, so bits 0 and 1 together report
    // at once, and so does mode 4 with bit 1. In the seventh row bit 0 leaves an update pending,
    // then bits 1 and 3 give two calls, not three, and the last bit 1 finds nothing left.
    const Case cases[] = {
        {"bits 0 and 1 together report once", {{0, 0b0011, 1}}},
        {"bit 1 alone reports nothing", {{0, 0b0010, 0}}},
        {"bit 0, then bit 1", {{0, 0b0001, 0}, {0, 0b0010, 1}, {0, 0b0010, 0}}},
        {"tracking lost, then bit 1", {{2, 0b0000, 0}, {0, 0b0010, 1}}},
        {"lost in the same update as bit 1", {{4, 0b0010, 1}}},
        {"bit 3 reports twice", {{0, 0b1000, 2}}},
        {"bit 3 with bit 1 and a pending update", {{0, 0b0001, 0}, {0, 0b1010, 2}, {0, 0b0010, 0}}},
        {"other bits do nothing", {{0, 0b0100, 0}, {0, 0b0010, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A step may leave an update pending, so it is cleared to keep the cases independent of
        // their order.
        Provider()->m_OriginUpdatePending = 0;
        for (const Step& step : c.steps) {
            sim_set_head_tracking_state(step.mode, 1.0f);
            sim_raise_head_map_events(step.events);
            // The host's counter runs on across steps and cases, so only the difference belongs to
            // this step.
            const uint32_t before = m_Host.OriginUpdates();
            ASSERT_EQ(Update(0), 0);
            EXPECT_EQ(m_Host.OriginUpdates() - before, step.originCalls);
        }
    }
}

// A refusal by the host does not fail the report or stop the second of bit 3's two calls, yet only
// one line is logged for the pair.
TEST_F(InputHeadsetStateTest, RefusedOriginUpdateIsLoggedOnce) {
    m_Host.SetOriginResult(1);
    sim_raise_head_map_events(0b1000);
    ASSERT_EQ(Update(0), 0);
    EXPECT_EQ(m_Host.OriginUpdates(), 2u);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error reporting tracking origin update."), 1u);
}

}  // namespace
