// Perception, head tracking, legacy and remote entry points without any
// vendor library: every table falls back, nothing crashes.
#include <gtest/gtest.h>

#include <cstdint>

#include "perception/head_tracking_data_source.h"
#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "platform/platform_types.h"
#include "support/trace_capture.h"

using namespace veyra::perception;

// Checks that perception calls made without a library answer with empty references, zeros or a
// plain result. The first test goes through acquisition and the exported functions, and the second
// hands null references straight to the source operations.
TEST(PerceptionNoLibrary, StackAndSourceAreEmptyAndExportsAnswerZero) {
    TraceCapture trace;

    EXPECT_FALSE(AcquirePerceptionStack());
    EXPECT_FALSE(TryAcquireSnapshot(nullptr, 1));

    EXPECT_FALSE(AcquireHeadTrackingDataSource());
    EXPECT_EQ(trace.Count("[HeadTrackingDataSource] Failed to create the headTracker!"), 1u);

    // The holder is not null even though the stack behind it is empty, so it still has to be
    // released. Releasing null is accepted as well.
    void* holder = Veyra_RetainPerceptionStack();
    EXPECT_NE(holder, nullptr);
    Veyra_ReleasePerceptionStack(holder);
    Veyra_ReleasePerceptionStack(nullptr);

    const FrameUid id{1, 2};
    // The sevens are markers: a position that still reads 7 after the refused call shows that the
    // output was left alone.
    Pose pose{{7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(Veyra_TryGetPose(&id, &pose), 0);
    EXPECT_EQ(pose.position[0], 7.0f);

    void* handle = nullptr;
    EXPECT_EQ(Veyra_LegacyInitialize(&handle), 1);  // also when the source failed
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Veyra_LegacyGetTransform(handle, 0), 0);
    EXPECT_EQ(Veyra_LegacyShutdown(handle), 1);

    EXPECT_EQ(Veyra_RemoteInitialize(), 0);
    EXPECT_EQ(Veyra_LegacyIsDeviceConnected(), 0);
}

TEST(PerceptionNoLibrary, SourceOperationsRefuseAnEmptyReference) {
    Pose pose{};
    HeadTrackingState state{};
    uint64_t events = 0;
    EXPECT_FALSE(TryGetHeadPose(nullptr, &pose));
    EXPECT_FALSE(GetState(nullptr, &state));
    EXPECT_FALSE(GetMapEvents(nullptr, &events));
    EXPECT_FALSE(QueryEyePose(nullptr, kCenterEye, &pose));
    SetEyePoses(nullptr, pose, pose);  // nothing happens
}
