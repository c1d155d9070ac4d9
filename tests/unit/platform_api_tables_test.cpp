// The API tables through the real loader: with the simulated vendor
// libraries, without any, and with a perception library that lacks one
// function.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/api_tables.h"
#include "platform/format.h"
#include "support/allocation_counter.h"
#include "support/scoped_directory.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

const std::string kUnableToLoad = "[ML] Unable to load %s\n";
const std::string kUnresolved = "[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n";

// Every accessor's table, with the count of its entries that are empty and
// whether its library loaded.
struct TableCheck {
    const char* name;
    int emptyEntries;
    bool loaded;
    uint64_t missing;
};

std::vector<TableCheck> CheckEveryTable() {
    std::vector<TableCheck> checks;
#define COUNT_EMPTY(name, result, params) empty += table->name == nullptr;
#define CHECK_TABLE(Table, library, LIST)                                                \
    {                                                                                    \
        const std::shared_ptr<Table> table = Acquire##Table();                           \
        int empty = 0;                                                                   \
        if (table) {                                                                     \
            LIST(COUNT_EMPTY)                                                            \
        }                                                                                \
        checks.push_back({#Table, table ? empty : -1, table && table->module != nullptr, \
                          table ? table->missing : 0});                                  \
    }
    VEYRA_API_TABLES(CHECK_TABLE)
#undef CHECK_TABLE
#undef COUNT_EMPTY
    return checks;
}

TEST(ApiTablesWithoutLibrary, EveryAccessorGivesATableWithoutEmptyEntries) {
    ScopedDirectory directory(EmptyRunDirectory());
    TraceCapture trace;
    const auto checks = CheckEveryTable();
    ASSERT_EQ(checks.size(), 11u);
    for (const TableCheck& check : checks) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(check.emptyEntries, 0);
        EXPECT_FALSE(check.loaded);
        EXPECT_EQ(check.missing, 0u);
    }
}

TEST(ApiTablesWithoutLibrary, EveryEntryReportsItsFallback) {
    ScopedDirectory directory(EmptyRunDirectory());
    TraceCapture trace;

    auto perception = AcquirePerceptionApi();
    auto snapshot = AcquireSnapshotApi();
    auto graphics = AcquireGraphicsApi();
    ASSERT_TRUE(perception && snapshot && graphics);
    EXPECT_EQ(perception->module, nullptr);
    EXPECT_EQ(perception->missing, 0u);
    EXPECT_EQ(perception->MLPerceptionStartup(nullptr), kPlatformUnspecifiedFailure);
    EXPECT_EQ(snapshot->MLSnapshotGetResultString(0), nullptr);
    EXPECT_EQ(graphics->MLGraphicsGLFormatFromMLSurfaceFormat(3), 0u);
    EXPECT_EQ(graphics->MLGraphicsMLSurfaceFormatFromGLFormat(3), 0u);
    EXPECT_EQ(graphics->MLGraphicsEndFrame(1, 2), kPlatformUnspecifiedFailure);

    // One level-0 line per build.
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].format, kUnableToLoad);
    EXPECT_EQ(lines[0].text, "[ML] Unable to load ml_perception_client\n");
    EXPECT_EQ(lines[2].text, "[ML] Unable to load ml_graphics\n");
}

TEST(ApiTablesWithoutLibrary, HeldTableIsSharedAndExpiredTableIsRebuilt) {
    ScopedDirectory directory(EmptyRunDirectory());
    TraceCapture trace;
    {
        auto first = AcquireRemoteApi();
        auto second = AcquireRemoteApi();
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(trace.Count(kUnableToLoad), 1u);
    }
    auto rebuilt = AcquireRemoteApi();
    EXPECT_EQ(trace.Count(kUnableToLoad), 2u);
}

TEST(ApiTablesWithLibrary, ResolvesEveryEntry) {
    ScopedDirectory directory(VEYRA_RUN_DIR);
    TraceCapture trace;
    for (const TableCheck& check : CheckEveryTable()) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(check.emptyEntries, 0);
        EXPECT_TRUE(check.loaded);
        EXPECT_EQ(check.missing, 0u);
    }
    auto perception = AcquirePerceptionApi();
    auto meshing = AcquireMeshingApi();
    EXPECT_EQ(perception->module, meshing->module);  // one library, several families
    EXPECT_TRUE(trace.Lines().empty());
}

TEST(ApiTablesWithLibrary, ReleasingTheLastHolderNeverUnloadsTheLibrary) {
    ScopedDirectory directory(VEYRA_RUN_DIR);
    os::ModuleHandle module = AcquireHeadTrackingApi()->module;  // table gone at once
    auto again = AcquireHeadTrackingApi();
    EXPECT_EQ(again->module, module);
    // The first load's code is still mapped: its entries stay callable.
    EXPECT_NE(os::FindSymbol(module, "MLHeadTrackingCreate"), nullptr);
}

TEST(ApiTablesWithLibrary, LastReleaseWipesTheTableBeforeFreeingIt) {
    ScopedDirectory directory(VEYRA_RUN_DIR);
    auto table = AcquireRemoteApi();
    ASSERT_EQ(table.use_count(), 1);
    ASSERT_NE(table->module, nullptr);
    FreedBlockWatch freed(table.get(), sizeof(RemoteApi));
    table.reset();
    ASSERT_TRUE(freed.Freed());
    for (size_t i = 0; i < freed.Size(); ++i) EXPECT_EQ(freed.Bytes()[i], 0u) << "byte " << i;
}

TEST(ApiTablesWithMissingFunction, KeepsTheFallbackAndLogsOnce) {
    ScopedDirectory directory(VEYRA_VARIANT_RUN_DIR);
    TraceCapture trace;
    auto hand = AcquireHandTrackingApi();
    ASSERT_NE(hand->module, nullptr);
    EXPECT_TRUE(hand->Missing(HandTrackingApi::kMLHandTrackingGetDataEx));
    EXPECT_FALSE(hand->Missing(HandTrackingApi::kMLHandTrackingGetData));
    EXPECT_EQ(hand->missing, uint64_t{1} << HandTrackingApi::kMLHandTrackingGetDataEx);
    EXPECT_EQ(hand->MLHandTrackingGetDataEx(1, nullptr), kPlatformUnspecifiedFailure);

    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 5);
    EXPECT_EQ(lines[0].format, kUnresolved);
    EXPECT_EQ(lines[0].text, Format("[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n",
                                    "MLHandTrackingGetDataEx", hand->module));
}

// Threads that build tables at the same time must neither interleave their
// directory changes (a load would then miss the vendor folder) nor leave a
// cache on a table that died while another thread still holds a live one.
TEST(ApiTablesConcurrent, BuildsFromManyThreadsLoadAndShare) {
    ScopedDirectory directory(VEYRA_RUN_DIR);
    const auto start = std::filesystem::current_path();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                if (t % 2 == 0) {
                    auto held = AcquireGraphicsApi();
                    auto again = AcquireGraphicsApi();
                    failures += held->module == nullptr || held.get() != again.get();
                } else {
                    auto held = AcquireInputApi();
                    auto again = AcquireInputApi();
                    failures += held->module == nullptr || held.get() != again.get();
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(std::filesystem::current_path(), start);
}

}  // namespace
