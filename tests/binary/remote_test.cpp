// Veyra_RemoteInitialize reaches the simulated device through the real
// loader: what the device reports, and what an injected failure does. The
// flag set here is read by ml_remote, so the test and the vendor libraries
// share one device.
#include <optional>
#include <string>

#include "perception/perception_exports.h"
#include "plugin_fixture.h"

namespace {

constexpr const char* kIsServerConfigured = "MLRemoteIsServerConfigured";

struct RemoteCase {
    const char* name;
    uint8_t configured;
    std::optional<uint32_t> injected;
    uint8_t expected;
};

class RemoteTest : public PluginTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteTest, ReportsWhatTheDeviceSays) {
    const RemoteCase& remote = GetParam();
    Load();
    sim_set_remote_configured(remote.configured);
    if (remote.injected) sim_set_result(kIsServerConfigured, *remote.injected);

    EXPECT_EQ(PLUGIN_EXPORT(Veyra_RemoteInitialize)(), remote.expected);
    EXPECT_EQ(sim_call_count(kIsServerConfigured), 1u);
}

INSTANTIATE_TEST_SUITE_P(Device, RemoteTest,
                         ::testing::Values(RemoteCase{"Configured", 1, std::nullopt, 1},
                                           RemoteCase{"NotConfigured", 0, std::nullopt, 0},
                                           RemoteCase{"InjectedFailure", 1, 4u, 0},
                                           RemoteCase{"InjectedPending", 1, 1u, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginTest, InjectedResultHoldsUntilCleared) {
    Load();
    const auto remoteInitialize = PLUGIN_EXPORT(Veyra_RemoteInitialize);
    sim_set_remote_configured(1);
    sim_set_result(kIsServerConfigured, 4);
    EXPECT_EQ(remoteInitialize(), 0);
    EXPECT_EQ(remoteInitialize(), 0);

    sim_clear_result(kIsServerConfigured);
    EXPECT_EQ(remoteInitialize(), 1);
    EXPECT_EQ(sim_call_count(kIsServerConfigured), 3u);
}

}  // namespace
