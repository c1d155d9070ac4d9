// The perception stack over the simulated device: sharing and teardown, one
// snapshot per frame number, startup failures.
#include <gtest/gtest.h>

#include <cstdint>

#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"

using namespace veyra::perception;

namespace {

// A test's own stack references are locals that end with its body, before TearDown, so the stack
// is torn down before the simulator resets.
class PerceptionStackTest : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    void TearDown() override { sim_reset(); }
};

TEST_F(PerceptionStackTest, SharedByEveryUserAndShutDownByTheLast) {
    auto first = AcquirePerceptionStack();
    ASSERT_TRUE(first);
    auto second = AcquirePerceptionStack();
    EXPECT_EQ(first, second);
    EXPECT_EQ(sim_call_count("MLPerceptionInitSettings"), 1u);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), 1u);
    EXPECT_EQ(sim_perception_running(), 1u);

    // The snapshot is taken through the first reference but belongs to the shared stack, so it
    // lasts until the second one goes too.
    ASSERT_TRUE(TryAcquireSnapshot(first, 1));
    first.reset();
    EXPECT_EQ(sim_perception_running(), 1u);
    second.reset();
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_call_count("MLPerceptionShutdown"), 1u);
    EXPECT_EQ(sim_snapshot_live_count(), 0u);  // released at teardown

    // The next user starts perception again.
    auto third = AcquirePerceptionStack();
    ASSERT_TRUE(third);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), 2u);
}

TEST_F(PerceptionStackTest, RetainedHolderKeepsPerceptionUp) {
    void* holder = Veyra_RetainPerceptionStack();
    ASSERT_NE(holder, nullptr);
    {
        // A user that comes and goes while the holder lives joins the running stack: the startup
        // count stays at 1, and its release shuts nothing down.
        auto user = AcquirePerceptionStack();
        ASSERT_TRUE(user);
    }
    EXPECT_EQ(sim_perception_running(), 1u);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), 1u);
    Veyra_ReleasePerceptionStack(holder);
    EXPECT_EQ(sim_perception_running(), 0u);
}

TEST_F(PerceptionStackTest, OneVendorSnapshotPerFrameNumber) {
    auto stack = AcquirePerceptionStack();
    ASSERT_TRUE(stack);
    EXPECT_TRUE(TryAcquireSnapshot(stack, 5));
    EXPECT_TRUE(TryAcquireSnapshot(stack, 5));
    EXPECT_EQ(sim_call_count("MLPerceptionGetSnapshot"), 1u);
    EXPECT_EQ(sim_call_count("MLPerceptionReleaseSnapshot"), 0u);

    // Any change of frame number, also backwards, replaces the snapshot.
    EXPECT_TRUE(TryAcquireSnapshot(stack, 3));
    EXPECT_EQ(sim_call_count("MLPerceptionGetSnapshot"), 2u);
    EXPECT_EQ(sim_call_count("MLPerceptionReleaseSnapshot"), 1u);
    // Two snapshots were taken and one was released, which leaves the one for frame 3.
    EXPECT_EQ(sim_snapshot_live_count(), 1u);
}

TEST_F(PerceptionStackTest, FailedSnapshotLeavesNone) {
    auto stack = AcquirePerceptionStack();
    ASSERT_TRUE(TryAcquireSnapshot(stack, 1));
    // Injected after frame 1 succeeded, so the stack holds a snapshot when the failure comes and
    // the test can see what happens to it.
    sim_set_result("MLPerceptionGetSnapshot", 4);
    EXPECT_FALSE(TryAcquireSnapshot(stack, 2));
    EXPECT_EQ(sim_snapshot_live_count(), 0u);  // the old one was released first
    // Asking again for the same frame asks the vendor again: there is no
    // snapshot to reuse.
    EXPECT_FALSE(TryAcquireSnapshot(stack, 2));
    // Frame 1, the failed try for frame 2 and its repeat make three; failed calls count too.
    EXPECT_EQ(sim_call_count("MLPerceptionGetSnapshot"), 3u);
    sim_clear_result("MLPerceptionGetSnapshot");
    EXPECT_TRUE(TryAcquireSnapshot(stack, 2));
}

// Fails each of the two startup calls in turn. Either way the acquisition returns nothing,
// shutdown is called once, and a later acquisition succeeds because the failure is not remembered.
TEST_F(PerceptionStackTest, FailedStartupShutsDownAndIsRetriedLater) {
    for (const char* failing : {"MLPerceptionInitSettings", "MLPerceptionStartup"}) {
        SCOPED_TRACE(failing);
        // Zeroes the call counts, so that each round can expect exact numbers. The previous
        // round's stack ended with its scope, so no live stack is left to be shared.
        sim_reset();
        sim_set_result(failing, 4);
        EXPECT_FALSE(AcquirePerceptionStack());
        EXPECT_EQ(sim_call_count("MLPerceptionShutdown"), 1u);
        // Startup is not reached when the settings call fails, yet shutdown runs in both rounds.
        EXPECT_EQ(sim_call_count("MLPerceptionStartup"),
                  std::string(failing) == "MLPerceptionStartup" ? 1u : 0u);
        // The handle is non-null even though startup fails, so a caller can't take it as proof
        // that perception runs. It is released like any other.
        void* holder = Veyra_RetainPerceptionStack();  // a holder of nothing
        EXPECT_NE(holder, nullptr);
        Veyra_ReleasePerceptionStack(holder);

        sim_clear_result(failing);
        auto stack = AcquirePerceptionStack();
        EXPECT_TRUE(stack);
    }
}

}  // namespace
