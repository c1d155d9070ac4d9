// The order in which each device's state report sets its features, with
// every optional part present: tracker stream, eyes, a tracked hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/controller_data_source.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_exports.h"
#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

using Features = std::vector<std::string>;

// Lists the 39 hand features in the order a report sets them, which is not the order in which the
// layout defines them: "TrackingState" is defined first but set tenth, after "IsHoldingControl".
Features HandOrder() {
    Features order = {"HandConfidence",
                      "NormalizedCenter",
                      "Wrist Center",
                      "Wrist Ulnar",
                      "Wrist Radial",
                      "KeyPoseConfidence",
                      "KeyPoseConfidenceFiltered",
                      "KeyPointsMask",
                      "IsHoldingControl",
                      "TrackingState",
                      "IsTracked",
                      "Center",
                      "Rotation"};
    // The finger is the outer loop, so all five bones of one finger are expected before the next
    // finger starts.
    for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Pinky"}) {
        for (const char* bone : {"Metacarpal", "Proximal", "Intermediate", "Distal", "Tip"}) {
            order.push_back(std::string("Bone") + finger + bone);
        }
    }
    order.push_back("HandData");
    return order;
}

class InputReportOrderTest : public InputProviderFixture {
protected:
    // Lets go of the eye tracker and the hand source before the base fixture tears down, so that
    // neither is still held by this test at that point.
    void TearDown() override {
        Veyra_InputSetEyeTrackerActive(0);
        m_Hands.reset();
        InputProviderFixture::TearDown();
    }
    // Never read by the test. Holding the reference keeps the hand source alive through both
    // updates and the reports.
    std::shared_ptr<HandTrackingDataSource> m_Hands;
};

TEST_F(InputReportOrderTest, EachDeviceSetsItsFeaturesInOrder) {
    m_Hands = AcquireHandTrackingDataSource();
    StartWithControllers();
    ASSERT_TRUE(SetTrackerActive(Provider()->m_ControllerSource, 1));
    Veyra_InputSetEyeTrackerActive(1);
    // The hands can be described only after this update has connected them. The key pose is set
    // after that, so a second update is needed to pick it up before the reports.
    ASSERT_EQ(m_Host.UpdateFrame(), 0);  // connects the hands
    for (uint32_t id : {3u, 4u}) ASSERT_EQ(m_Host.Describe(id), 0);
    sim_hand_set_key_pose(0, 1);
    m_Host.ClearValues();
    ASSERT_EQ(m_Host.UpdateFrame(), 0);

    struct Case {
        uint32_t id;
        uint32_t type;
        Features order;  // every feature the report sets, in order
    };
    // Device 2 appears twice because the update type changes its report: type 0 sets 12 features,
    // type 1 only 7, leaving out the five eye features.
    const Case cases[] = {
        {0,
         0,
         {"TouchPad1Pressed", "TouchPad1Position", "TouchPad1Force", "TouchPad2Pressed",
          "TouchPad2Position", "TouchPad2Force", "TriggerButton", "Trigger", "BumperButton",
          "Bumper", "Menu", "CalibrationAccuracy", "TrackingState", "IsTracked", "Type", "DOF",
          "DevicePosition", "DeviceRotation"}},
        {2,
         0,
         {"Eye - Calibration Status", "Fixation Point - Confidence", "Eye - Left Center Confidence",
          "Eye - Right Center Confidence", "Eyes", "TrackingState", "IsTracked", "Confidence",
          "Device - Position", "Device - Rotation", "CenterEye - Position",
          "CenterEye - Rotation"}},
        {2,
         1,
         {"TrackingState", "IsTracked", "Confidence", "Device - Position", "Device - Rotation",
          "CenterEye - Position", "CenterEye - Rotation"}},
        {3, 0, HandOrder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.id << " type " << c.type);
        // Each case needs fresh counters. Device 2 is reported twice, and "TrackingState" would
        // otherwise show two sets in the second case.
        m_Host.ClearValues();
        ASSERT_EQ(m_Host.Report(c.id, c.type), 0);
        // Sums the sets over every defined feature, not just the listed ones, so a feature the
        // report should not touch makes the total too high.
        uint32_t written = 0;
        for (const TestFeature& feature : m_Host.Definition(c.id).features) {
            written += m_Host.Value(c.id, feature.name).sets;
        }
        EXPECT_EQ(written, c.order.size());
        // Comparing neighbours is enough, since increasing stamps from pair to pair order the
        // whole list. The bound i + 1 keeps order[i + 1] in range. The last entry's own count is
        // not checked here; the total and its stamp cover it.
        for (size_t i = 0; i + 1 < c.order.size(); ++i) {
            EXPECT_EQ(m_Host.Value(c.id, c.order[i]).sets, 1u) << c.order[i];
            EXPECT_LT(m_Host.Value(c.id, c.order[i]).stamp,
                      m_Host.Value(c.id, c.order[i + 1]).stamp)
                << c.order[i] << " before " << c.order[i + 1];
        }
    }
}

}  // namespace
