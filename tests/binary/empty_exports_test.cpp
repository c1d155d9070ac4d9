// ZylkoPluginUnload and five scripting exports are one empty function.
#include "plugin_fixture.h"

namespace {

constexpr const char* kEmptyExports[] = {
    "ZylkoPluginUnload",    "Veyra_GesturesDestroy",
    "Veyra_GesturesUpdate", "Veyra_RemoteSetLoaderCallback",
    "Veyra_RemoteShutdown", "Veyra_SetLibraryPath",
};

TEST_F(PluginTest, EmptyExportsShareOneFunctionThatDoesNothing) {
    veyrahost::HostSimulator& host = Load();
    host.ClearRecords();
    void* const unload = host.FindExport("ZylkoPluginUnload");
    ASSERT_NE(unload, nullptr);

    for (const char* name : kEmptyExports) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.FindExport(name), unload);
        Export<void (*)()>(name)();
    }

    EXPECT_TRUE(host.TraceLines().empty());
    EXPECT_TRUE(host.LifecycleRegistrations().empty());
    EXPECT_TRUE(host.ProviderRegistrations().empty());
    EXPECT_EQ(sim_total_call_count(), 0u);
}

}  // namespace
