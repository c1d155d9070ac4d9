// ZylkoPluginLoad against registries of the test's own: the five interface
// identifiers as the engine defines them, asked in load order, and host
// records with empty entries, which the plug-in must not call.
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/entry/plugin_exports.h"
#include "perception/perception_exports.h"
#include "plugin_fixture.h"
#include "veyrahost/boundary/interfaces.h"

namespace {

using veyrahost::HostGuid;
using veyrahost::HostInterfaces;
using veyrahost::HostTrace;

// The engine's identifiers, first half at the lower address.
constexpr HostGuid kGraphics{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
constexpr HostGuid kTrace{0xC633A7C9398B4A95ull, 0xC225399ED5A2328Full};
constexpr HostGuid kDisplay{0x940E64D2E52243ECull, 0xA348F3026B1B1193ull};
constexpr HostGuid kInput{0x2B53FA871CDA6802ull, 0x942BCA0C8EF13193ull};
constexpr HostGuid kMeshing{0x3007FD5885A346EFull, 0x9EEB2C84AA0A9DD9ull};

bool Same(HostGuid a, HostGuid b) { return a.first == b.first && a.second == b.second; }

std::mutex g_Mutex;
std::vector<HostGuid> g_Asked;
HostTrace g_TraceWithoutEntry{nullptr};

// Records every identifier asked for; offers only a trace record whose entry
// is empty.
void* AskedRegistry(HostGuid id) {
    std::lock_guard<std::mutex> guard(g_Mutex);
    g_Asked.push_back(id);
    return Same(id, kTrace) ? &g_TraceWithoutEntry : nullptr;
}

HostInterfaces g_Registry{AskedRegistry};
HostInterfaces g_RegistryWithoutEntry{nullptr};

class RegistryRecordsTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        Load().ClearRecords();
        std::lock_guard<std::mutex> guard(g_Mutex);
        g_Asked.clear();
    }
    // The host simulator's registry again, so that nothing later reaches
    // the test's records.
    void TearDown() override { Load(); }
};

TEST_F(RegistryRecordsTest, AsksForTheFiveInterfacesInLoadOrder) {
    PLUGIN_EXPORT_AS(void(HostInterfaces*), ZylkoPluginLoad)(&g_Registry);
    std::lock_guard<std::mutex> guard(g_Mutex);
    const HostGuid expected[] = {kGraphics, kTrace, kDisplay, kInput, kMeshing};
    ASSERT_EQ(g_Asked.size(), std::size(expected));
    for (size_t i = 0; i < g_Asked.size(); ++i) {
        EXPECT_TRUE(Same(g_Asked[i], expected[i]))
            << i << ": " << std::hex << g_Asked[i].first << ", " << g_Asked[i].second;
    }
}

TEST_F(RegistryRecordsTest, EmptyHostEntriesAreNeverCalled) {
    // A registry without its GetInterface entry: nothing is asked or registered.
    PLUGIN_EXPORT_AS(void(HostInterfaces*), ZylkoPluginLoad)(&g_RegistryWithoutEntry);
    // A trace record without its Trace entry: messages are dropped.
    PLUGIN_EXPORT_AS(void(HostInterfaces*), ZylkoPluginLoad)(&g_Registry);
    sim_set_result("MLHeadTrackingCreate", 4);  // the source logs its failure
    void* handle = nullptr;
    ASSERT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(&handle), 1);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyShutdown)(handle), 1);
    EXPECT_TRUE(m_Host->LifecycleRegistrations().empty());
    EXPECT_TRUE(m_Host->TraceLines().empty());
}

}  // namespace
