// A steady-state input update with all five devices connected, the
// controller tracker active and eye tracking on allocates nothing.
#include <gtest/gtest.h>

#include "input/controller_data_source.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_exports.h"
#include "support/allocation_counter.h"
#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

class InputAllocationTest : public InputProviderFixture {};

TEST_F(InputAllocationTest, SteadyUpdateAllocatesNothing) {
    std::shared_ptr<HandTrackingDataSource> hands = AcquireHandTrackingDataSource();
    StartWithControllers();
    ASSERT_TRUE(SetTrackerActive(Provider()->m_ControllerSource, 1));
    Veyra_InputSetEyeTrackerActive(1);
    sim_controller_set_scripted(0, 1);
    ASSERT_EQ(m_Host.UpdateFrame(), 0);  // connects the hands
    // The hands exist for the host only after the update above, so they are described here, before
    // the first report asks for their state.
    for (uint32_t id : {3u, 4u}) ASSERT_EQ(m_Host.Describe(id), 0);
    sim_hand_set_key_pose(0, 1);
    sim_hand_set_key_pose(1, 2);

    auto frame = [&] {
        sim_advance_time(16666667);
        EXPECT_EQ(m_Host.UpdateFrame(), 0);
        for (uint32_t id = 0; id < 5; ++id) EXPECT_EQ(m_Host.Report(id, 0), 0) << id;
        for (uint32_t id = 0; id < 3; ++id) EXPECT_EQ(m_Host.Report(id, 1), 0) << id;
    };
    // Three unmeasured frames let buffers reach their working size, so that one-time allocations
    // are not counted.
    for (int warm = 0; warm < 3; ++warm) frame();
    size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 10; ++i) frame();
        // The count is copied out so that the checks below run after the counter's scope has
        // ended.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(m_Host.Value(3, "IsTracked").As<uint8_t>(), 1);  // the hands were reported in full
    // Thirteen is three warm-up frames plus ten counted ones, with one set per frame.
    EXPECT_EQ(m_Host.Value(4, "HandData").sets, 13u);
    EXPECT_EQ(m_Host.Value(2, "Eyes").sets, 13u);
    EXPECT_TRUE(m_Trace.Lines().empty());
    // The switch takes no provider, so it is turned off again here rather than left on for later
    // tests.
    Veyra_InputSetEyeTrackerActive(0);
}

}  // namespace
