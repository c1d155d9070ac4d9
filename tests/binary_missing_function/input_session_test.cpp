// The built plug-in's input provider over a perception library that lacks
// MLHandTrackingGetDataEx: one level-5 line names it, the hands connect but
// report no data, and every other device works as usual.
#include <gtest/gtest.h>

#include <string>

#include "plugin_fixture.h"
#include "simdevice/input_control.h"
#include "veyrahost/host_input.h"

namespace {

TEST_F(PluginTest, HandsWithoutTheirDataFunctionReportNothingAndTheRestWorks) {
    veyrahost::HostSimulator& host = Load();
    veyrahost::InputClient client(host);
    ASSERT_EQ(client.Initialize(), 0);
    sim_controller_connect(0);
    ASSERT_EQ(client.Start(), 0);
    Export<void (*)(uint8_t)>("Veyra_GesturesSetHandGesturesEnabled")(1);
    client.Frame();  // the controller and the hands connect
    sim_hand_set_key_pose(0, 3);
    sim_advance_time(16'666'667);
    client.Frame();  // the hands' data would be read here

    EXPECT_EQ(client.ConnectedDevices(), (std::vector<uint32_t>{0, 2, 3, 4}));
    EXPECT_EQ(client.Value(0, "IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(client.Value(2, "TrackingState").As<uint32_t>(), 3u);
    EXPECT_EQ(client.Value(3, "IsTracked").As<uint8_t>(), 0);
    EXPECT_EQ(sim_call_count("MLHandTrackingGetDataEx"), 0u);
    size_t unresolved = 0, noData = 0;
    for (const auto& line : host.TraceLines()) {
        unresolved += line.level == 5 &&
                      line.format == "[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n" &&
                      line.text.find("\"MLHandTrackingGetDataEx\"") != std::string::npos;
        noData += line.text == "[XRInput] failed to get data for hands!\n";
    }
    EXPECT_EQ(unresolved, 1u);
    EXPECT_EQ(noData, 1u);

    Export<void (*)(uint8_t)>("Veyra_GesturesSetHandGesturesEnabled")(0);
    client.Stop();
    client.Shutdown();
    sim_input_wait_idle();
}

}  // namespace
