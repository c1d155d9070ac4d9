// Teardown once the process terminates: the holders leave their platform
// objects to the ending process and make no platform call, since the
// platform libraries may be torn down already. The note lasts for the rest
// of the process, so the test runs in a fresh one.
#include <gtest/gtest.h>

#include "input/controller_data_source.h"
#include "input/eye_tracking_data_source.h"
#include "input/hand_tracking_data_source.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"
#include "platform/process_termination.h"
#include "simdevice/control.h"
#include "support/fresh_process.h"

using namespace veyra::input;
using namespace veyra::perception;
using namespace veyra::platform;

namespace {

TEST(ProcessTermination, HoldersReleasedWhileTheProcessTerminatesMakeNoPlatformCall) {
    RunInFreshProcess([] {
        sim_reset();
        std::shared_ptr<PerceptionStack> stack = AcquirePerceptionStack();
        ASSERT_TRUE(stack);
        ASSERT_TRUE(TryAcquireSnapshot(stack, 1));
        std::shared_ptr<HeadTrackingDataSource> head = AcquireHeadTrackingDataSource();
        std::shared_ptr<EyeTrackingDataSource> eyes = AcquireEyeTrackingDataSource();
        std::shared_ptr<HandTrackingDataSource> hands = AcquireHandTrackingDataSource();
        ControllerSourceRef controllers = AcquireControllerDataSource();
        ASSERT_TRUE(head && eyes && hands && controllers);
        ASSERT_TRUE(SetTrackerActive(controllers, 1));

        EXPECT_FALSE(ProcessIsTerminating());
        NoteProcessTerminating();
        EXPECT_TRUE(ProcessIsTerminating());
        const uint64_t calls = sim_total_call_count();
        controllers.reset();
        hands.reset();
        eyes.reset();
        head.reset();
        stack.reset();
        EXPECT_EQ(sim_total_call_count(), calls);
        EXPECT_FALSE(FindControllerDataSource());  // the plug-in's own side is gone all the same
    });
}

}  // namespace
