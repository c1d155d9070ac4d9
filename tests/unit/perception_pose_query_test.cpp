// Pose lookups in the simulated snapshot: the transform converted to the
// host's convention, the log line for each vendor result, the silent cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"
#include "support/poses.h"
#include "support/trace_capture.h"

using namespace veyra::perception;

namespace {

const FrameUid kMarker{0x1234, 0x5678};

// Each test starts from a reset simulator that knows the marker frame and from a live stack
// without a snapshot. Tests take their own snapshots, so they decide which state a lookup sees.
class PerceptionPoseQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        sim_set_frame_transform(kMarker.first, kMarker.second, kMarkerTransform);
        m_Stack = AcquirePerceptionStack();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_Stack without checking it.
        ASSERT_TRUE(m_Stack);
    }
    void TearDown() override {
        // The stack has to go before the reset. Left to the fixture's destructor, which runs after
        // TearDown, its teardown would reach a simulator that had already been reset.
        m_Stack.reset();
        sim_reset();
    }

    std::shared_ptr<PerceptionStack> m_Stack;
    TraceCapture m_Trace;
};

TEST_F(PerceptionPoseQueryTest, ConvertsTheSnapshotTransform) {
    ASSERT_TRUE(TryAcquireSnapshot(m_Stack, 1));
    Pose pose = kUntouchedPose;
    ASSERT_EQ(Veyra_TryGetPose(&kMarker, &pose), 1);
    ExpectPoseNear(pose, kMarkerHostPose, 0.0f);
    EXPECT_TRUE(m_Trace.Lines().empty());
}

TEST_F(PerceptionPoseQueryTest, SnapshotKeepsTheStateOfItsMoment) {
    ASSERT_TRUE(TryAcquireSnapshot(m_Stack, 1));
    // A rotation as x, y, z, w, here the identity, followed by a position. Its x of 9 tells the
    // moved frame from the first one, whose x is 1.
    const float moved[7] = {0, 0, 0, 1, 9, 9, 9};
    sim_set_frame_transform(kMarker.first, kMarker.second, moved);
    Pose pose = kUntouchedPose;
    ASSERT_TRUE(TryGetPose(m_Stack, nullptr, &kMarker, &pose));
    EXPECT_EQ(pose.position[0], 1.0f);  // still the snapshot's
    // A new frame number is needed here: asking for frame 1 again would reuse the snapshot that
    // still holds the old transform.
    ASSERT_TRUE(TryAcquireSnapshot(m_Stack, 2));
    ASSERT_TRUE(TryGetPose(m_Stack, nullptr, &kMarker, &pose));
    EXPECT_EQ(pose.position[0], 9.0f);
}

TEST_F(PerceptionPoseQueryTest, SilentFailures) {
    Pose pose = kUntouchedPose;
    // No snapshot taken yet.
    EXPECT_EQ(Veyra_TryGetPose(&kMarker, &pose), 0);
    ASSERT_TRUE(TryAcquireSnapshot(m_Stack, 1));
    EXPECT_EQ(Veyra_TryGetPose(nullptr, &pose), 0);
    EXPECT_EQ(Veyra_TryGetPose(&kMarker, nullptr), 0);
    EXPECT_FALSE(TryGetPose(nullptr, "tag", &kMarker, &pose));
    ExpectPoseUntouched(pose);
    EXPECT_TRUE(m_Trace.Lines().empty());
    // Zero calls shows that the missing snapshot and the null arguments are caught before the
    // vendor lookup, not turned into failures by it.
    EXPECT_EQ(sim_call_count("MLSnapshotGetTransform"), 0u);
}

TEST_F(PerceptionPoseQueryTest, LogsEachVendorResultWithItsFormat) {
    ASSERT_TRUE(TryAcquireSnapshot(m_Stack, 1));
    const FrameUid unknown{41, 42};
    char address[32];
    // The text that %p produces depends on the C library, so the expected address is printed from
    // the same object that the lookup receives.
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&unknown));
    struct Case {
        uint32_t result;  // 0: no injection, the frame is simply absent
        const char* tag;
        std::string format;
        std::string text;
    };
    // A null tag and an empty one both print as "none". The first two rows reach the same line by
    // different ways, an absent frame and an injected result. Results 1 and 0xDEAD take the
    // fallback line, which prints lower-case hex without padding.
    const Case cases[] = {
        {0, "marker", "[Snapshot (%s)] Pose not found for %p ",
         std::string("[Snapshot (marker)] Pose not found for ") + address + " "},
        {0x87B80000u, nullptr, "[Snapshot (%s)] Pose not found for %p ",
         std::string("[Snapshot (none)] Pose not found for ") + address + " "},
        {4, "", "[Snapshot (%s) frame_uid (%lu, %lu)] Unknown error",
         "[Snapshot (none) frame_uid (41, 42)] Unknown error"},
        {5, "t", "[Snapshot (%s)] Invalid parameter specified",
         "[Snapshot (t)] Invalid parameter specified"},
        {1, "t", "[Snapshot (%s)] Unexpected result code: 0x%x",
         "[Snapshot (t)] Unexpected result code: 0x1"},
        {0xDEAD, "t", "[Snapshot (%s)] Unexpected result code: 0x%x",
         "[Snapshot (t)] Unexpected result code: 0xdead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the lines of the previous case, so that the count of one below belongs to this
        // case alone.
        m_Trace.Clear();
        if (c.result != 0) sim_set_result("MLSnapshotGetTransform", c.result);
        Pose pose = kUntouchedPose;
        EXPECT_EQ(Veyra_TryGetTaggedPose(&unknown, c.tag, &pose), 0);
        ExpectPoseUntouched(pose);
        const auto lines = m_Trace.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 0);
        // The raw format is compared as well as the text, so a message expanded before it reached
        // the log would fail here even if it read the same.
        EXPECT_EQ(lines[0].format, c.format);
        EXPECT_EQ(lines[0].text, c.text);
        sim_clear_result("MLSnapshotGetTransform");
    }
}

}  // namespace
