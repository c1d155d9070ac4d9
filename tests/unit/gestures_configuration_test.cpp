// The hand-tracking configuration and the source switches through the
// exports, over the process-wide gesture state and the simulated device.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "gestures/gesture_exports.h"
#include "gestures/gesture_state.h"
#include "input/hand_tracking_data_source.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"

using namespace veyra::gestures;
using namespace veyra::input;

namespace {

using Bytes = std::array<uint8_t, 20>;

// Copies the process-wide record, which an update changes even when no tracker receives it.
// Comparing this with SeenByTheTracker tells a recorded configuration from an applied one.
Bytes Stored() {
    Bytes bytes;
    std::memcpy(bytes.data(), &g_HandTrackingConfiguration, bytes.size());
    return bytes;
}

// The simulated device remembers the last configuration it was given, even after the tracker is
// gone, so an old value here can mean that nothing newer was sent.
Bytes SeenByTheTracker() {
    Bytes bytes;
    sim_hand_last_configuration(bytes.data());
    return bytes;
}

// Gives 20 consecutive values from base, so a swapped or missing byte shows. The bases within one
// test lie at least 20 apart (0x10 ends at 0x23, the next starts at 0x30), so no two of its
// records share a byte.
Bytes Numbered(uint8_t base) {
    Bytes bytes;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(base + i);
    return bytes;
}

// Bytes 10 and 11 are zero here because the stored record was zero beforehand; the call that fills
// in the defaults does not write them.
const Bytes kDefault{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class GesturesConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    // The order matters: Stop releases the sources first, then pending input callbacks drain, and
    // only then is the device reset. The record is zeroed because it outlives the test, and the
    // first test expects to find it all zero.
    void TearDown() override {
        Veyra_GesturesStop();
        g_HandTrackingConfiguration = HandTrackingConfiguration{};
        sim_input_wait_idle();
        sim_reset();
    }
};

TEST_F(GesturesConfigurationTest, DefaultLeavesBytes10And11) {
    Bytes record;
    // Filling with 0xFF first exposes the bytes the call leaves alone; a zeroed buffer would hide
    // them.
    record.fill(0xFF);
    Veyra_GesturesGetDefaultConfiguration(record.data());
    Bytes expected = kDefault;
    expected[10] = expected[11] = 0xFF;
    EXPECT_EQ(record, expected);
    Veyra_GesturesGetDefaultConfiguration(nullptr);
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(nullptr), 0);
    // Neither asking for the defaults nor an update with null has touched the stored record.
    EXPECT_EQ(Stored(), Bytes{});
}

// Every tracker starts with the configuration in force when it is created;
// the live one gets each update.
TEST_F(GesturesConfigurationTest, AppliedToEveryHandTracker) {
    EXPECT_EQ(Veyra_GesturesCreate(), 1);  // no tracker yet: recorded only
    EXPECT_EQ(Stored(), kDefault);
    EXPECT_EQ(sim_call_count("MLHandTrackingSetConfiguration"), 0u);

    Veyra_GesturesSetHandGesturesEnabled(1);
    EXPECT_EQ(sim_hand_tracker_count(), 1u);
    EXPECT_EQ(SeenByTheTracker(), kDefault);

    const Bytes live = Numbered(0x10);
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(live.data()), 1);
    EXPECT_EQ(SeenByTheTracker(), live);

    // Makes the device refuse the next configuration. The update then returns 0, yet the record
    // keeps the new bytes, so a return of 0 does not mean the old configuration is still stored.
    sim_set_result("MLHandTrackingSetConfiguration", 4);
    const Bytes refused = Numbered(0x30);
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(refused.data()), 0);
    EXPECT_EQ(Stored(), refused);  // kept although the vendor refused
    sim_clear_result("MLHandTrackingSetConfiguration");

    Veyra_GesturesSetHandGesturesEnabled(0);
    EXPECT_EQ(sim_hand_tracker_count(), 0u);
    const Bytes waiting = Numbered(0x50);
    // With no tracker alive there is nothing to refuse the record, so storing it counts as
    // success; the tracker created next starts with it.
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(waiting.data()), 1);
    Veyra_GesturesSetHandGesturesEnabled(1);
    EXPECT_EQ(SeenByTheTracker(), waiting);
}

// Hand gestures switched off while an input update still holds the source,
// an update, then on again: the tracker taken up again runs with the update.
TEST_F(GesturesConfigurationTest, UpdateReachesATrackerHeldElsewhere) {
    Veyra_GesturesSetHandGesturesEnabled(1);
    // This second reference keeps the source and its tracker alive after gestures let go, which is
    // why the count below stays at 1.
    std::shared_ptr<HandTrackingDataSource> update = FindHandTrackingDataSource();
    ASSERT_TRUE(update);
    Veyra_GesturesSetHandGesturesEnabled(0);
    ASSERT_EQ(sim_hand_tracker_count(), 1u);
    const Bytes record = Numbered(0x20);
    // The update has to look for a live source rather than ask whether hand gestures are on;
    // otherwise the tracker, reused by the next enable, would keep its old configuration.
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(record.data()), 1);
    EXPECT_EQ(SeenByTheTracker(), record);
    Veyra_GesturesSetHandGesturesEnabled(1);
    update.reset();
    EXPECT_EQ(sim_hand_tracker_count(), 1u);
    EXPECT_EQ(SeenByTheTracker(), record);

    Veyra_GesturesSetHandGesturesEnabled(0);  // no holder left: recorded only
    const Bytes later = Numbered(0x40);
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(later.data()), 1);
    // Still the record from 0x20: the device remembers the last one sent, and the later one went
    // only into the stored record.
    EXPECT_EQ(SeenByTheTracker(), record);
}

TEST_F(GesturesConfigurationTest, EnabledOnlyWhileStarted) {
    Veyra_GesturesSetHandGesturesEnabled(1);
    Veyra_GesturesSetControllerGesturesEnabled(1);
    // Held without Start, but not reported.
    EXPECT_EQ(sim_hand_tracker_count(), 1u);
    EXPECT_EQ(sim_input_service_count(), 1u);
    // Being reported as enabled takes two things, a held source and a started state. Here the
    // sources exist, but Start has not been called.
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 0);
    EXPECT_EQ(Veyra_GesturesIsControllerGesturesEnabled(), 0);

    Veyra_GesturesStart();
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 1);
    EXPECT_EQ(Veyra_GesturesIsControllerGesturesEnabled(), 1);
    Veyra_GesturesSetHandGesturesEnabled(0);
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 0);
    Veyra_GesturesSetHandGesturesEnabled(1);

    // Stop releases both sources; a later Start does not bring them back.
    Veyra_GesturesStop();
    EXPECT_EQ(sim_hand_tracker_count(), 0u);
    EXPECT_EQ(sim_input_service_count(), 0u);
    // -1 means that no listener is registered, so Stop has also taken the state's listener off the
    // controller source.
    EXPECT_EQ(g_GestureState.m_GestureListenerId, -1);
    Veyra_GesturesStart();
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 0);
    EXPECT_EQ(Veyra_GesturesIsControllerGesturesEnabled(), 0);
}

TEST_F(GesturesConfigurationTest, RefusedHandTrackerLeavesHandGesturesDisabled) {
    Veyra_GesturesStart();
    sim_set_result("MLHandTrackingCreate", 4);
    Veyra_GesturesSetHandGesturesEnabled(1);
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 0);
    const Bytes record = Numbered(1);
    // The failed creation left no tracker, so this update is only recorded and succeeds.
    EXPECT_EQ(Veyra_GesturesUpdateConfiguration(record.data()), 1);
    EXPECT_EQ(Stored(), record);
    sim_clear_result("MLHandTrackingCreate");
    // A repeated enable tries again to create the tracker; the earlier failed request is not taken
    // as already done.
    Veyra_GesturesSetHandGesturesEnabled(1);
    EXPECT_EQ(Veyra_GesturesIsHandGesturesEnabled(), 1);
}

}  // namespace
