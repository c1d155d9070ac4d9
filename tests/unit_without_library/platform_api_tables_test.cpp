// The API tables through the real loader from a folder without any vendor
// library: every table is built over its fallbacks.
#include <gtest/gtest.h>

#include "support/platform_checks.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

// Builds API tables where no library can be loaded and checks that their entries are filled by
// fallbacks. The tests cover the state of every table, what single fallbacks return, and how long
// a table lives, using the captured trace lines to count builds.
TEST(ApiTablesWithoutLibrary, EveryAccessorGivesATableWithoutEmptyEntries) {
    TraceCapture trace;
    const auto checks = CheckEveryTable();
    ASSERT_EQ(checks.size(), 11u);
    for (const TableCheck& check : checks) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(check.emptyEntries, 0);
        EXPECT_FALSE(check.loaded);
        // The mask stays 0 when the whole library is absent, so missing alone does not tell that a
        // table runs on fallbacks.
        EXPECT_EQ(check.missing, 0u);
    }
}

TEST(ApiTablesWithoutLibrary, EveryEntryReportsItsFallback) {
    TraceCapture trace;

    auto perception = AcquirePerceptionApi();
    auto snapshot = AcquireSnapshotApi();
    auto graphics = AcquireGraphicsApi();
    ASSERT_TRUE(perception && snapshot && graphics);
    EXPECT_EQ(perception->module, nullptr);
    EXPECT_EQ(perception->missing, 0u);
    EXPECT_EQ(perception->MLPerceptionStartup(nullptr), kPlatformUnspecifiedFailure);
    EXPECT_EQ(snapshot->MLSnapshotGetResultString(0), nullptr);
    // What a fallback gives depends on the function: a failure code for results, null for the
    // string and 0 for the format conversions.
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
    TraceCapture trace;
    {
        // Both references end with this scope, so the next acquire has to build the table again
        // and logs a second line.
        auto first = AcquireRemoteApi();
        auto second = AcquireRemoteApi();
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(trace.Count(kUnableToLoad), 1u);
    }
    auto rebuilt = AcquireRemoteApi();
    EXPECT_EQ(trace.Count(kUnableToLoad), 2u);
}

}  // namespace
