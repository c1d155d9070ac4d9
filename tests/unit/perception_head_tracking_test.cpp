// The head tracking source over the simulated device: one tracker for all
// holders, creation failures, state, map events, the head pose along the
// scripted path and the eye-pose selectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"
#include "perception/pose_math.h"
#include "perception/pose_query.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"
#include "support/allocation_counter.h"
#include "support/trace_capture.h"

using namespace veyra::perception;

namespace {

const std::string kCreateFailed = "[HeadTrackingDataSource] Failed to create the headTracker!";
const std::string kStaticDataFailed =
    "[HeadTrackingDataSource] Failed to populate the headTracker static data";

class PerceptionHeadTrackingTest : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    void TearDown() override { sim_reset(); }
    TraceCapture m_Trace;
};

TEST_F(PerceptionHeadTrackingTest, OneTrackerWhileAnyHolderLives) {
    auto first = AcquireHeadTrackingDataSource();
    ASSERT_TRUE(first);
    auto second = AcquireHeadTrackingDataSource();
    EXPECT_EQ(first, second);
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 1u);
    EXPECT_EQ(sim_head_tracker_count(), 1u);
    EXPECT_EQ(sim_perception_running(), 1u);  // the source holds perception
    first.reset();
    second.reset();
    EXPECT_EQ(sim_head_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);  // shut down after the tracker went
    auto third = AcquireHeadTrackingDataSource();
    ASSERT_TRUE(third);
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 2u);
}

TEST_F(PerceptionHeadTrackingTest, CreationFailuresLogAndDestroyWhatWasCreated) {
    sim_set_result("MLHeadTrackingCreate", 4);
    EXPECT_FALSE(AcquireHeadTrackingDataSource());
    EXPECT_EQ(m_Trace.Count(kCreateFailed), 1u);
    EXPECT_EQ(sim_call_count("MLHeadTrackingDestroy"), 0u);  // no tracker to destroy
    sim_clear_result("MLHeadTrackingCreate");

    sim_set_result("MLHeadTrackingGetStaticData", 5);
    EXPECT_FALSE(AcquireHeadTrackingDataSource());
    EXPECT_EQ(m_Trace.Count(kStaticDataFailed), 1u);
    EXPECT_EQ(sim_call_count("MLHeadTrackingDestroy"), 1u);
    EXPECT_EQ(sim_head_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    sim_clear_result("MLHeadTrackingGetStaticData");

    // The next acquisition tries again.
    EXPECT_TRUE(AcquireHeadTrackingDataSource());
}

TEST_F(PerceptionHeadTrackingTest, StateAndMapEvents) {
    auto source = AcquireHeadTrackingDataSource();
    ASSERT_TRUE(source);
    sim_set_head_tracking_state(1, 0.25f);
    HeadTrackingState state{};
    ASSERT_TRUE(GetState(source, &state));
    EXPECT_EQ(state.mode, 1u);
    EXPECT_EQ(state.confidence, 0.25f);
    EXPECT_FALSE(GetState(source, nullptr));

    uint64_t events = ~uint64_t{0};
    ASSERT_TRUE(GetMapEvents(source, &events));
    EXPECT_EQ(events, 0u);
    sim_raise_head_map_events(0b1001);
    ASSERT_TRUE(GetMapEvents(source, &events));
    EXPECT_EQ(events, 0b1001u);
    ASSERT_TRUE(GetMapEvents(source, &events));
    EXPECT_EQ(events, 0u);  // reported once
    EXPECT_FALSE(GetMapEvents(source, nullptr));

    sim_set_result("MLHeadTrackingGetState", 4);
    EXPECT_FALSE(GetState(source, &state));
}

TEST_F(PerceptionHeadTrackingTest, HeadPoseFollowsThePathAtTheSnapshotsMoment) {
    auto source = AcquireHeadTrackingDataSource();
    auto stack = AcquirePerceptionStack();
    ASSERT_TRUE(source && stack);
    Pose pose{};
    EXPECT_FALSE(TryGetHeadPose(source, &pose));  // no snapshot yet, and no line
    EXPECT_TRUE(m_Trace.Lines().empty());

    sim_advance_time(1'500'000'000);
    ASSERT_TRUE(TryAcquireSnapshot(stack, 1));
    sim_advance_time(500'000'000);  // after the snapshot: not seen
    ASSERT_TRUE(TryGetHeadPose(source, &pose));
    PlatformTransform expected;
    sim_head_path_transform(1'500'000'000, reinterpret_cast<float*>(&expected));
    const Pose host = ToHostPose(expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pose.position[i], host.position[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pose.rotation[i], host.rotation[i]);
    EXPECT_NEAR(pose.position[2], 0.75f, 1e-6f);  // 0.75 m walked along vendor -z
    EXPECT_FALSE(TryGetHeadPose(source, nullptr));

    // A head that has left the snapshot logs with the source's tag.
    sim_remove_frame(0x48454144, 1);
    ASSERT_TRUE(TryAcquireSnapshot(stack, 2));
    EXPECT_FALSE(TryGetHeadPose(source, &pose));
    const auto lines = m_Trace.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("[Snapshot (snaphost headpose)] Pose not found for ", 0), 0u);
}

TEST_F(PerceptionHeadTrackingTest, EyePoseSelectors) {
    auto source = AcquireHeadTrackingDataSource();
    ASSERT_TRUE(source);
    Pose pose{};
    // Identity for every selector before the first SetEyePoses.
    for (uint32_t which : {0u, 1u, 2u, 0xFFFFFFFFu, 0xFFFFFFFEu}) {
        ASSERT_TRUE(QueryEyePose(source, which, &pose)) << which;
        EXPECT_EQ(std::abs(pose.rotation[3]), 1.0f) << which;
        EXPECT_EQ(pose.position[0], 0.0f) << which;
    }

    const Quatf turn{0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
    // Eyes 3.2 cm either side of a head at (0, 1.6, 0.1) turned about y.
    const Vec3f right = Rotate(turn, {0.032f, 0.0f, 0.0f});
    const Pose eye0 = MakePose({-right.x, 1.6f - right.y, 0.1f - right.z}, turn);
    const Pose eye1 = MakePose({right.x, 1.6f + right.y, 0.1f + right.z}, turn);
    SetEyePoses(source, eye0, eye1);
    ASSERT_TRUE(QueryEyePose(source, kCenterEye, &pose));
    EXPECT_NEAR(pose.position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(pose.position[2], 0.1f, 1e-6f);
    ASSERT_TRUE(QueryEyePose(source, kEye1, &pose));
    EXPECT_EQ(pose.position[0], right.x);
    ASSERT_TRUE(QueryEyePose(source, kEye0RelativeToCenter, &pose));
    // Eye 0 sits 3.2 cm to the centre's left, in the centre's own axes.
    EXPECT_NEAR(pose.position[0], -0.032f, 1e-6f);
    EXPECT_NEAR(pose.position[2], 0.0f, 1e-6f);
    EXPECT_NEAR(pose.rotation[3], 1.0f, 1e-6f);
    ASSERT_TRUE(QueryEyePose(source, kEye1RelativeToCenter, &pose));
    EXPECT_NEAR(pose.position[0], 0.032f, 1e-6f);

    Pose untouched{{7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_FALSE(QueryEyePose(source, 3, &untouched));
    EXPECT_EQ(untouched.position[0], 7.0f);
    EXPECT_FALSE(QueryEyePose(source, 0, nullptr));
}

}  // namespace

namespace {

// The per-frame reads of the input provider and the display's eye-pose
// writes allocate nothing once perception and the source are up.
TEST_F(PerceptionHeadTrackingTest, SteadyStateLookupsAllocateNothing) {
    auto source = AcquireHeadTrackingDataSource();
    auto stack = AcquirePerceptionStack();
    ASSERT_TRUE(source && stack);
    ASSERT_TRUE(TryAcquireSnapshot(stack, 1));
    FrameUid head{};
    sim_head_frame(&head.first, &head.second);
    Pose pose{};
    HeadTrackingState state{};
    uint64_t events = 0;
    ASSERT_TRUE(TryGetHeadPose(source, &pose));  // warm the simulator's call ledger
    ASSERT_TRUE(GetState(source, &state));
    ASSERT_TRUE(GetMapEvents(source, &events));

    AllocationCounter allocations;
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(TryAcquireSnapshot(stack, 1));  // same frame: no vendor call
        SetEyePoses(source, pose, pose);
        EXPECT_TRUE(TryGetHeadPose(source, &pose));
        EXPECT_TRUE(TryGetPose(stack, "frame", &head, &pose));
        EXPECT_TRUE(QueryEyePose(source, kEye0RelativeToCenter, &pose));
        EXPECT_TRUE(GetState(source, &state));
        EXPECT_TRUE(GetMapEvents(source, &events));
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
