// A controller's state as the host sees it: the stream choice, the pose
// fallback and tracking-state rules, the features each update type writes,
// and the one-update menu pulse.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "input/controller_data_source.h"
#include "simdevice/perception_control.h"
#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

using Floats3 = std::array<float, 3>;
using Floats4 = std::array<float, 4>;

// Each test sets simulator state, calls Update and reads the features controller 0 wrote.
// Simulator settings persist between updates, so a test that loops over cases must set again every
// input it varies.
class InputControllerStateTest : public InputProviderFixture {
protected:
    void SetUp() override {
        InputProviderFixture::SetUp();
        StartWithControllers();
    }

    // Gives the frame behind stream s of hardware index h a known transform. The seven floats are
    // the rotation x, y, z, w and then the position, and y serves as a marker for the stream that
    // was used. Z and w change sign on the way to the host: position (1, y, 3) arrives as (1, y,
    // -3) and rotation (0.1, 0.2, 0.3, 0.9) as (0.1, 0.2, -0.3, -0.9).
    void PinStream(uint8_t h, uint32_t s, float y) {
        uint64_t first = 0, second = 0;
        sim_controller_stream_frame(h, s, &first, &second);
        const float transform[7] = {0.1f, 0.2f, 0.3f, 0.9f, 1.0f, y, 3.0f};
        sim_set_frame_transform(first, second, transform);
    }

    // The switch returns the state it ended in, so a refused change fails here. An ASSERT in a
    // helper leaves only the helper: the test itself runs on after a failure.
    void SetTracker(bool active) {
        ASSERT_EQ(SetTrackerActive(Provider()->m_ControllerSource, active), active);
    }

    // One update and the state report of controller 0.
    void Update(uint32_t type = 0) {
        // Clearing first makes the set counts cover this update alone, so a count of 0 means the
        // feature was not written and 1 that it was written once.
        m_Host.ClearValues();
        ASSERT_EQ(m_Host.UpdateFrame(), 0);
        ASSERT_EQ(m_Host.Report(0, type), 0);
    }

    // The reference is to the host's stored value. Its set count tells an unwritten feature from
    // one written as zero.
    const TestValue& V(const char* feature) { return m_Host.Value(0, feature); }
};

// The tracker is never switched on here, so pose and tracking state must come from the controller
// input alone.
TEST_F(InputControllerStateTest, InactiveTrackerUsesTheInputPoseAndDof) {
    struct Case {
        uint32_t dof;
        uint32_t trackingState;
    };
    // DOF 1 gives state 2, while 2 and 3 both give 3. Values outside 1 to 3, here 0 and 4, give 0,
    // yet the pose is still written and IsTracked stays 1.
    for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{4, 0}}) {
        SCOPED_TRACE(c.dof);
        SimControllerInput input{};
        // Starts from the simulator's current input so that fields the case leaves alone keep
        // plausible values.
        sim_controller_get_input(0, &input);
        input.dof = c.dof;
        input.type = 7;
        // A zero z shows whether the sign is flipped by negation, which yields -0.0, or in some
        // way that leaves plain zero.
        input.position[2] = 0.0f;
        input.rotation[2] = 0.25f;
        sim_controller_set_input(0, &input);
        Update();
        EXPECT_EQ(V("TrackingState").As<uint32_t>(), c.trackingState);
        EXPECT_EQ(V("DOF").As<uint32_t>(), c.dof);
        EXPECT_EQ(V("Type").As<uint32_t>(), 7u);
        EXPECT_EQ(V("IsTracked").As<uint8_t>(), 1);
        // Without an active tracker there is no calibration value, so the feature is left
        // unwritten rather than set to 0.
        EXPECT_EQ(V("CalibrationAccuracy").sets, 0u);
        const Floats3 position = V("DevicePosition").As<Floats3>();
        EXPECT_EQ(position[0], input.position[0]);
        // Comparing with 0.0f would pass for either sign, so the sign bit is tested instead.
        EXPECT_TRUE(std::signbit(position[2]));  // -0.0
        EXPECT_EQ(V("DeviceRotation").As<Floats4>(),
                  (Floats4{input.rotation[0], input.rotation[1], -0.25f, -input.rotation[3]}));
    }
}

// Among the valid streams the one with the greatest mode supplies both the pose and the tracking
// state. Each stream is pinned at its own y, so the y that is read back names the winner.
TEST_F(InputControllerStateTest, GreatestValidModeWinsAndTheEarlierOnATie) {
    SetTracker(true);
    PinStream(0, 0, 10.0f);
    PinStream(0, 1, 11.0f);
    PinStream(0, 2, 12.0f);
    sim_controller_set_calibration(0, 5);
    struct Case {
        Floats3 valid;
        Floats3 modes;
        float y;  // which stream's frame
        uint32_t trackingState;
    };
    // Modes 0, 1 and 2 give tracking state 2, 3 and 3. In the third row stream 0 has mode 2 but is
    // not valid, so stream 1 wins with the same mode and y is 11. In the last row the only valid
    // stream has mode 7: its pose is still used, but the state is 0.
    const Case cases[] = {
        {{1, 1, 1}, {0, 1, 2}, 12.0f, 3},
        {{1, 1, 1}, {1, 1, 0}, 10.0f, 3},  // equal modes: the earlier stream
        {{0, 1, 1}, {2, 2, 0}, 11.0f, 3},
        {{0, 0, 1}, {2, 2, 0}, 12.0f, 2},
        {{1, 0, 0}, {7, 2, 2}, 10.0f, 0},  // unknown mode
    };
    for (const Case& c : cases) {
        // All three streams are set for each row, since a flag left from the row before could
        // change the winner.
        for (uint32_t s = 0; s < 3; ++s)
            sim_controller_set_stream(0, s, uint8_t(c.valid[s]), uint32_t(c.modes[s]));
        Update();
        EXPECT_EQ(V("DevicePosition").As<Floats3>(), (Floats3{1.0f, c.y, -3.0f}));
        EXPECT_EQ(V("DeviceRotation").As<Floats4>(), (Floats4{0.1f, 0.2f, -0.3f, -0.9f}));
        EXPECT_EQ(V("TrackingState").As<uint32_t>(), c.trackingState);
        EXPECT_EQ(V("CalibrationAccuracy").As<uint32_t>(), 5u);
    }
}

// The pose and the tracking state fall back separately: losing the stream's frame replaces only
// the pose.
TEST_F(InputControllerStateTest, FailedLookupFallsBackButKeepsTheStreamsTrackingState) {
    SetTracker(true);
    sim_controller_set_stream(0, 0, 0, 0);
    sim_controller_set_stream(0, 1, 0, 0);
    sim_controller_set_stream(0, 2, 1, 0);  // rotation only
    uint64_t first = 0, second = 0;
    sim_controller_stream_frame(0, 2, &first, &second);
    // The stream stays marked valid, so it is still chosen, and the failure comes only when its
    // transform is looked up.
    sim_remove_frame(first, second);
    SimControllerInput input{};
    sim_controller_get_input(0, &input);  // DOF 2 would give 3
    Update();
    EXPECT_EQ(V("TrackingState").As<uint32_t>(), 2u);
    EXPECT_EQ(V("DevicePosition").As<Floats3>(),
              (Floats3{input.position[0], input.position[1], -input.position[2]}));
    // The tracker state itself was read, so its calibration accuracy is written even though the
    // pose comes from the input.
    EXPECT_EQ(V("CalibrationAccuracy").sets, 1u);
    // The trace is counted by its format string, before any arguments are filled in, so the text
    // must match the logging call exactly.
    EXPECT_EQ(m_Trace.Count("[Snapshot (%s)] Pose not found for %p "), 1u);
}

TEST_F(InputControllerStateTest, ButtonsAndAxesOnRegularUpdatesOnly) {
    SimControllerInput input{};
    sim_controller_get_input(0, &input);
    // Elements 0 and 1 of a touch array are the position and element 2 is the force.
    input.touch1[0] = 0.5f;
    input.touch1[1] = -0.5f;
    input.touch1[2] = 0.7f;
    input.touch1Active = 1;
    // Only the force of the second pad is set. It reaches the host although the pad reads as not
    // pressed, so force does not depend on the active flag.
    input.touch2[2] = 0.2f;
    input.trigger = 0.25f;
    input.bumper = 1;
    sim_controller_set_input(0, &input);
    Update(0);
    EXPECT_EQ(V("TouchPad1Pressed").As<uint8_t>(), 1);
    EXPECT_EQ(V("TouchPad1Position").As<Vec2>().x, 0.5f);
    EXPECT_EQ(V("TouchPad1Position").As<Vec2>().y, -0.5f);
    EXPECT_EQ(V("TouchPad1Force").As<float>(), 0.7f);
    EXPECT_EQ(V("TouchPad2Pressed").As<uint8_t>(), 0);
    EXPECT_EQ(V("TouchPad2Force").As<float>(), 0.2f);
    // The button is derived from the analogue trigger: 0.25 already counts as pressed. The bumper
    // goes the other way, from a byte to 1.0.
    EXPECT_EQ(V("TriggerButton").As<uint8_t>(), 1);
    EXPECT_EQ(V("Trigger").As<float>(), 0.25f);
    EXPECT_EQ(V("BumperButton").As<uint8_t>(), 1);
    EXPECT_EQ(V("Bumper").As<float>(), 1.0f);
    EXPECT_EQ(V("Menu").As<uint8_t>(), 0);

    // No frame update runs in between, so the same input is reported again and only the update
    // type can explain the missing features.
    m_Host.ClearValues();
    ASSERT_EQ(m_Host.Report(0, 1), 0);
    for (const char* feature : {"TouchPad1Pressed", "TouchPad1Position", "TouchPad1Force",
                                "TouchPad2Pressed", "TouchPad2Position", "TouchPad2Force",
                                "TriggerButton", "Trigger", "BumperButton", "Bumper", "Menu"}) {
        EXPECT_EQ(V(feature).sets, 0u) << feature;
    }
    // Pose and status features are written for both update types, which shows that the second
    // report did run in full.
    for (const char* feature :
         {"DevicePosition", "DeviceRotation", "TrackingState", "IsTracked", "Type", "DOF"}) {
        EXPECT_EQ(V(feature).sets, 1u) << feature;
    }
}

// The vendor's byte booleans may hold any non-zero value for true; the host's
// Boolean features take 0 or 1.
TEST_F(InputControllerStateTest, VendorByteBooleansReachTheHostAsOne) {
    SimControllerInput input{};
    sim_controller_get_input(0, &input);
    // Three different non-zero bytes: passed on unchanged, they would read 96, 2 and 255 instead
    // of 1.
    input.touch1Active = 0x60;
    input.touch2Active = 2;
    input.bumper = 0xFF;
    sim_controller_set_input(0, &input);
    Update(0);
    for (const char* feature : {"TouchPad1Pressed", "TouchPad2Pressed", "BumperButton"}) {
        EXPECT_EQ(V(feature).As<uint8_t>(), 1) << feature;
    }
    EXPECT_EQ(V("Bumper").As<float>(), 1.0f);
}

// Menu is a pulse raised by the release of button 4, not a level that follows the button. The
// release is held until the next frame update, shows in the reports of that frame, and is gone
// after the following update.
TEST_F(InputControllerStateTest, MenuReleaseReadsPressedForOneUpdate) {
    sim_controller_button(0, 4, 1);  // a press alone does nothing
    // Button events need not have been handled when the call returns. Without this wait the update
    // could run before the event and the check would pass for the wrong reason.
    sim_input_wait_idle();
    Update();
    EXPECT_EQ(V("Menu").As<uint8_t>(), 0);

    sim_controller_button(0, 4, 0);
    sim_controller_button(0, 3, 0);  // another button's release is ignored
    // Controller 1 releases a different button, so the check of its Menu below shows both that
    // button 5 is ignored and that controller 0's pulse does not leak across.
    sim_controller_button(1, 5, 0);
    sim_input_wait_idle();
    EXPECT_EQ(m_Host.Report(0, 0), 0);  // before the update: not yet
    EXPECT_EQ(V("Menu").As<uint8_t>(), 0);
    Update();
    EXPECT_EQ(V("Menu").As<uint8_t>(), 1);
    ASSERT_EQ(m_Host.Report(1, 0), 0);
    EXPECT_EQ(m_Host.Value(1, "Menu").As<uint8_t>(), 0);
    Update();
    EXPECT_EQ(V("Menu").As<uint8_t>(), 0);
}

TEST_F(InputControllerStateTest, ConnectionEventsConnectAndDisconnect) {
    // Drops the connections recorded during start, so that the exact list below holds only this
    // test's events.
    m_Host.ClearConnections();
    sim_controller_disconnect(1);
    sim_controller_connect(1);
    sim_controller_connect(1);  // already connected: refused and logged
    sim_input_wait_idle();
    using Connections = std::vector<std::pair<char, uint32_t>>;
    // The order counts: the disconnect comes first, and the refused second connect adds no entry.
    EXPECT_EQ(m_Host.Connections(), (Connections{{'-', 1}, {'+', 1}}));
    EXPECT_EQ(m_Trace.Count("[XRInput] Error creating device %d: device already connected"), 1u);
}

// Events for controller ids other than 0 and 1 touch no device: ids 2 to 4
// are the headset's and the hands'.
TEST_F(InputControllerStateTest, EventsOfOtherControllerIdsAreIgnored) {
    m_Host.ClearConnections();
    // If an id were reduced to 0 or 1, one of the three events would show as a connection change,
    // a logged refusal or a Menu pulse.
    for (uint8_t id : {2, 3, 4, 200}) {
        sim_controller_disconnect(id);
        sim_controller_connect(id);
        sim_controller_button(id, 4, 0);
    }
    sim_input_wait_idle();
    EXPECT_TRUE(m_Host.Connections().empty());
    // The headset was already connected, so a disconnect acted on by its id would show here, and a
    // connect would show in the log count below.
    EXPECT_TRUE(Provider()->IsConnected(2));
    EXPECT_EQ(m_Trace.Count("[XRInput] Error creating device %d: device already connected"), 0u);
    Update();
    EXPECT_EQ(V("Menu").As<uint8_t>(), 0);
    ASSERT_EQ(m_Host.Report(1, 0), 0);
    EXPECT_EQ(m_Host.Value(1, "Menu").As<uint8_t>(), 0);
}

// A hardware index other than 0 and 1 names no tracker state: the input
// pose and DOF are used.
TEST_F(InputControllerStateTest, HardwareIndexPicksTheTrackerStateOrNone) {
    SetTracker(true);
    // Stream 2 of hardware index 1 is marked, while reports still come from device 0: the hardware
    // index, not the device id, selects the tracker state.
    PinStream(1, 2, 21.0f);
    sim_controller_set_calibration(1, 6);
    for (uint8_t h : {1, 2, 255}) {
        SCOPED_TRACE(int(h));
        SimControllerInput input{};
        sim_controller_get_input(0, &input);
        input.hardwareIndex = h;
        // DOF 1 gives tracking state 2, whereas the stream gives 3, so the state alone tells which
        // source was used.
        input.dof = 1;
        sim_controller_set_input(0, &input);
        Update();
        if (h == 1) {
            EXPECT_EQ(V("DevicePosition").As<Floats3>()[1], 21.0f);
            EXPECT_EQ(V("CalibrationAccuracy").As<uint32_t>(), 6u);
            EXPECT_EQ(V("TrackingState").As<uint32_t>(), 3u);  // stream mode 2
        } else {
            EXPECT_EQ(V("DevicePosition").As<Floats3>()[1], input.position[1]);
            EXPECT_EQ(V("CalibrationAccuracy").sets, 0u);
            EXPECT_EQ(V("TrackingState").As<uint32_t>(), 2u);  // DOF 1
        }
    }
}

TEST_F(InputControllerStateTest, UnknownDeviceIdIsRefused) { EXPECT_EQ(m_Host.Report(5, 0), 1); }

}  // namespace
