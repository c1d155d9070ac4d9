// The API tables through the real loader, with the simulated vendor
// libraries.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/api_tables.h"
#include "platform/format.h"
#include "support/allocation_counter.h"
#include "support/platform_checks.h"
#include "support/scoped_directory.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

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
