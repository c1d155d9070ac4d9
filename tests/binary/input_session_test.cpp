// The built plug-in's input provider driven through the host simulator as
// the engine drives it: what the host receives over a session with all five
// devices, and the scripting layer's switches through the exports.
#include <gtest/gtest.h>

#include <array>

#include "gestures/gesture_exports.h"
#include "input/input_exports.h"
#include "plugin_fixture.h"
#include "simdevice/input_control.h"
#include "simdevice/perception_control.h"
#include "veyrahost/host_input.h"

namespace {

using veyrahost::BoneValue;
using veyrahost::HandValue;

using Connections = std::vector<std::pair<char, uint32_t>>;

class InputSessionTest : public PluginTest {
protected:
    // Runs once the test body's locals, the InputClient among them, have been destroyed.
    void TearDown() override { sim_input_wait_idle(); }
};

// Connects the devices at different moments, before Start, after Start and between two frames, so
// that the order in which the host sees them can be checked. It then reads their descriptions and
// values, and takes them away again through the hands switch and Stop.
TEST_F(InputSessionTest, FiveDevicesAsTheHostSeesThem) {
    veyrahost::HostSimulator& host = Load();
    auto hands = PLUGIN_EXPORT(Veyra_GesturesSetHandGesturesEnabled);
    veyrahost::InputClient client(host);
    ASSERT_EQ(client.Initialize(), 0);
    ASSERT_TRUE(client.Registered());
    sim_controller_connect(1);
    ASSERT_EQ(client.Start(), 0);
    hands(1);
    client.Frame();  // controller 1 and the hands connect
    sim_controller_connect(0);
    // Lets the simulated connection settle before the next frame looks for controller 0.
    sim_input_wait_idle();
    // The two hands get different key poses: hand 0, which is device 3, is expected to be tracked,
    // and hand 1, device 4, to be untracked though still connected.
    sim_hand_set_key_pose(0, 3);
    sim_hand_set_key_pose(1, 9);
    sim_advance_time(16'666'667);
    client.Frame();

    // The headset (2) connects in Start, controller 1 and both hands in the first frame, and
    // controller 0 only in the second, although its id is the lowest.
    EXPECT_EQ(veyrahost::InputConnections(host),
              (Connections{{'+', 2}, {'+', 1}, {'+', 3}, {'+', 4}, {'+', 0}}));
    EXPECT_EQ(client.ConnectedDevices(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    struct Expected {
        uint32_t id;
        const char* name;
        uint32_t characteristics;
        size_t features;
    };
    // Controller 1 is left out of the table. The two hands have the same number of features and
    // differ in name and characteristics.
    for (const Expected& e : {Expected{0, "MagicLeap Controller", 0x64, 18},
                              Expected{2, "MagicLeap Lightwear", 0x31, 12},
                              Expected{3, "MagicLeapHand - Left", 0x128, 39},
                              Expected{4, "MagicLeapHand - Right", 0x228, 39}}) {
        const veyrahost::InputDevice device = client.Device(e.id);
        EXPECT_EQ(device.name, e.name);
        EXPECT_EQ(device.manufacturer, "Magic Leap");
        EXPECT_EQ(device.characteristics, e.characteristics);
        EXPECT_EQ(device.features.size(), e.features);
    }
    EXPECT_EQ(client.Value(0, "IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(client.Value(0, "TrackingState").As<uint32_t>(), 3u);  // DOF 2, tracker off
    EXPECT_EQ(client.Value(2, "TrackingState").As<uint32_t>(), 3u);
    EXPECT_EQ(client.Value(3, "IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(client.Value(4, "IsTracked").As<uint8_t>(), 0);
    const HandValue hand = client.Value(3, "HandData").As<HandValue>();
    EXPECT_EQ(hand.root, 0xFFFFFFFFu);
    EXPECT_EQ(hand.bones[0], 13u);  // numbered by the host in order of addition
    // 13 + 24 = 37, which holds only if nothing else took a number between the first and the last
    // bone. The thumb's parent below is bone 0's number, 13.
    EXPECT_EQ(hand.bones[24], 37u);
    EXPECT_EQ(client.Value(3, "BoneThumbProximal").As<BoneValue>().parent, 13u);

    // Pre-render reports write the pose only: the menu stays as it was.
    const uint32_t menuSets = client.Value(0, "Menu").sets;
    client.Report(0, 1);
    // Compares the number of writes rather than the value, so rewriting the same value would fail
    // too.
    EXPECT_EQ(client.Value(0, "Menu").sets, menuSets);

    hands(0);
    // The hands leave at the next frame after the switch is turned off; the headset and both
    // controllers stay connected until Stop.
    client.Frame();
    EXPECT_EQ(client.ConnectedDevices(), (std::vector<uint32_t>{0, 1, 2}));
    client.Stop();
    EXPECT_TRUE(client.ConnectedDevices().empty());
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    client.Shutdown();
}

// Start brings up the input service and perception as well as the headset, so when the host
// refuses the headset, Start must return 1 and leave neither running.
TEST_F(InputSessionTest, RefusedHeadsetFailsStartAndKeepsNothing) {
    veyrahost::HostSimulator& host = Load();
    veyrahost::InputHostResults results;
    // Indexed by device id, with a nonzero result meaning refusal. It has to be in place before
    // Start, which is when the headset connects.
    results.connect[2] = 1;
    veyrahost::SetInputHostResults(host, results);
    veyrahost::InputClient client(host);
    ASSERT_EQ(client.Initialize(), 0);
    EXPECT_EQ(client.Start(), 1);
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    bool logged = false;
    for (const auto& line : host.TraceLines())
        logged |= line.text == "[XRInput] Error creating device 2";
    EXPECT_TRUE(logged);
}

// The command and the export each hold the eye tracker separately. One tracker serves both, it
// lives until both have let go, and each side's query reports its own holder only.
TEST_F(InputSessionTest, ExportsAndCommandsKeepTheirOwnEyeHolders) {
    veyrahost::HostSimulator& host = Load();
    auto setEyes = PLUGIN_EXPORT(Veyra_InputSetEyeTrackerActive);
    auto getEyes = PLUGIN_EXPORT(Veyra_InputGetEyeTrackerActive);
    veyrahost::InputClient client(host);
    ASSERT_EQ(client.Initialize(), 0);
    uint8_t byte = 1;
    // This command sets the command side's holder from the byte. The export's getter still reads 0
    // afterwards.
    EXPECT_EQ(client.Command(0x4D4C5345, 2, &byte, 1), 0);
    EXPECT_EQ(getEyes(), 0);
    setEyes(1);
    EXPECT_EQ(getEyes(), 1);
    EXPECT_EQ(sim_eye_tracker_count(), 1u);
    byte = 0;
    EXPECT_EQ(client.Command(0x4D4C5345, 2, &byte, 1), 0);
    EXPECT_EQ(sim_eye_tracker_count(), 1u);  // the export holder keeps it
    // The query has to overwrite this 9, so the 0 expected below can't be a leftover. It reads 0
    // while the export still keeps the tracker alive.
    byte = 9;
    EXPECT_EQ(client.Command(0x4D4C5145, 2, &byte, 1), 0);
    EXPECT_EQ(byte, 0);
    setEyes(0);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
    // A null buffer is refused with 1 even though the size passed is 1.
    EXPECT_EQ(client.Command(0x4D4C5145, 2, nullptr, 1), 1);
}

}  // namespace
