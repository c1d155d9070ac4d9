// Messages reach the host's trace exactly when the registry offers one: a
// library missing from the vendor folder is the message here.
#include <string>

#include "perception/perception_exports.h"
#include "plugin_fixture.h"

namespace {

struct TraceCase {
    const char* name;
    veyrahost::HostConfig config;
    bool traced;
};

class TraceWithoutLibraryTest : public PluginTest,
                                public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TraceWithoutLibraryTest, MissingLibraryIsTracedOnlyThroughOfferedTrace) {
    // This environment's process has loaded no vendor library, or the
    // loader would hand the loaded one back whatever the folder.
    ASSERT_FALSE(veyrahost::IsResidentByName(std::string("ml_remote") + veyrahost::kLibrarySuffix));
    Load();  // a host with a trace first: a stale trace pointer would show below
    veyrahost::HostSimulator& host = Load(GetParam().config);

    EXPECT_EQ(PLUGIN_EXPORT(Veyra_RemoteInitialize)(), 0);

    const auto lines = host.TraceLines();
    if (!GetParam().traced) {
        EXPECT_TRUE(lines.empty());
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].format, "[ML] Unable to load %s\n");
    EXPECT_EQ(lines[0].text, "[ML] Unable to load ml_remote\n");
}

INSTANTIATE_TEST_SUITE_P(
    Registries, TraceWithoutLibraryTest,
    ::testing::Values(TraceCase{"Full", {}, true},
                      TraceCase{
                          "TraceOnly",
                          {.graphics = false, .display = false, .input = false, .meshing = false},
                          true},
                      TraceCase{"WithoutTrace", {.trace = false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
