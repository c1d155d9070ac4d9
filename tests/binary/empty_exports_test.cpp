// ZylkoPluginUnload and five scripting exports are one empty function.
#include <type_traits>

#include "core/entry/plugin_exports.h"
#include "gestures/gesture_exports.h"
#include "perception/perception_exports.h"
#include "plugin_fixture.h"

namespace {

using EmptyFunction = decltype(&ZylkoPluginUnload);

// The name of an export that is declared with the empty function's type.
template <typename Function>
constexpr const char* EmptyExportName(const char* name) {
    // Compilation stops if an export is declared with another signature, which matters because the
    // test below calls each one through an EmptyFunction pointer.
    static_assert(std::is_same_v<Function, EmptyFunction>);
    return name;
}
// Takes the type and the string from the same token, so a misspelt export fails to compile instead
// of failing its lookup at run time.
#define EMPTY_EXPORT(name) EmptyExportName<decltype(&name)>(#name)

constexpr const char* kEmptyExports[] = {
    EMPTY_EXPORT(ZylkoPluginUnload),    EMPTY_EXPORT(Veyra_GesturesDestroy),
    EMPTY_EXPORT(Veyra_GesturesUpdate), EMPTY_EXPORT(Veyra_RemoteSetLoaderCallback),
    EMPTY_EXPORT(Veyra_RemoteShutdown), EMPTY_EXPORT(Veyra_SetLibraryPath),
};

TEST_F(PluginTest, EmptyExportsShareOneFunctionThatDoesNothing) {
    veyrahost::HostSimulator& host = Load();
    // Loading may leave trace lines and registrations of its own. With them cleared here, whatever
    // the host holds at the end came from the six calls.
    host.ClearRecords();
    void* const unload = host.FindExport("ZylkoPluginUnload");
    ASSERT_NE(unload, nullptr);

    for (const char* name : kEmptyExports) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.FindExport(name), unload);
        Export<EmptyFunction>(name)();
    }

    EXPECT_TRUE(host.TraceLines().empty());
    EXPECT_TRUE(host.LifecycleRegistrations().empty());
    EXPECT_TRUE(host.ProviderRegistrations().empty());
    EXPECT_EQ(sim_total_call_count(), 0u);
}

}  // namespace
