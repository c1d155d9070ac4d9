// ZylkoPluginLoad registers one lifecycle provider per subsystem interface
// the registry offers, in display, input, meshing order.
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using veyrahost::HostConfig;
using veyrahost::HostInterface;

// One registration a case expects: the interface it must come through and the id it must carry.
// `id` points at a string literal, so the constants below can be constexpr and shared between the
// cases.
struct Expected {
    HostInterface via;
    const char* id;
};

struct RegistryCase {
    const char* name;
    // What the host offers. Fields a case does not name keep the defaults of HostConfig.
    HostConfig config;
    // Compared index by index with what the host recorded, so the right providers in the wrong
    // order fail as well.
    std::vector<Expected> registrations;
};

constexpr Expected kDisplay{HostInterface::Display, "MagicLeap-Display"};
constexpr Expected kInput{HostInterface::Input, "MagicLeap-Input"};
constexpr Expected kMesh{HostInterface::Meshing, "MagicLeap-Mesh"};

class RegistrationTest : public PluginTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(RegistrationTest, RegistersOneProviderPerOfferedSubsystem) {
    const RegistryCase& registry = GetParam();
    veyrahost::HostSimulator& host = Load(registry.config);

    const auto registrations = host.LifecycleRegistrations();
    // Ends the test on a mismatch, because the loop uses one index for both lists and would read
    // past the shorter one.
    ASSERT_EQ(registrations.size(), registry.registrations.size());
    for (size_t i = 0; i < registrations.size(); ++i) {
        const auto& registration = registrations[i];
        SCOPED_TRACE(registration.id);
        EXPECT_EQ(registration.plugin, "Veyra");
        EXPECT_EQ(registration.id, registry.registrations[i].id);
        EXPECT_EQ(registration.via, registry.registrations[i].via);
        // Fatal as well: the checks below read through this pointer.
        ASSERT_NE(registration.provider, nullptr);
        // The provider's user data is the interface it was registered with.
        EXPECT_EQ(registration.provider->userData, host.Interface(registration.via));
        EXPECT_NE(registration.provider->Initialize, nullptr);
        EXPECT_NE(registration.provider->Start, nullptr);
        EXPECT_NE(registration.provider->Stop, nullptr);
        EXPECT_NE(registration.provider->Shutdown, nullptr);
        // No two subsystems may share a provider record. With three registrations this compares 1
        // with 0, then 2 with 0 and 1.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(registration.provider, registrations[j].provider);
    }
    EXPECT_TRUE(host.ProviderRegistrations().empty());  // providers come with Initialize
}

// The last case still expects all three providers: graphics and trace register none themselves and
// are not needed by the others. TraceOnly expects an empty list, so there the loop makes no turn
// and the size check decides.
INSTANTIATE_TEST_SUITE_P(
    Registries, RegistrationTest,
    ::testing::Values(RegistryCase{"Full", {}, {kDisplay, kInput, kMesh}},
                      RegistryCase{
                          "TraceOnly",
                          {.graphics = false, .display = false, .input = false, .meshing = false},
                          {}},
                      RegistryCase{"WithoutDisplay", {.display = false}, {kInput, kMesh}},
                      RegistryCase{"WithoutInput", {.input = false}, {kDisplay, kMesh}},
                      RegistryCase{"DisplayOnly", {.input = false, .meshing = false}, {kDisplay}},
                      RegistryCase{"WithoutGraphicsAndTrace",
                                   {.graphics = false, .trace = false},
                                   {kDisplay, kInput, kMesh}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
