// The API tables through the real loader from the variant folder, whose
// perception library lacks MLHandTrackingGetDataEx.
#include <gtest/gtest.h>

#include "platform/format.h"
#include "support/platform_checks.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

// Acquires the hand-tracking table while trace output is captured, then checks its
// missing-function mask, the fallback's return value and the single logged line. The capture has
// to exist before the table is acquired, because the line is written while the table is built.
TEST(ApiTablesWithMissingFunction, KeepsTheFallbackAndLogsOnce) {
    TraceCapture trace;
    auto hand = AcquireHandTrackingApi();
    ASSERT_NE(hand->module, nullptr);
    EXPECT_TRUE(hand->Missing(HandTrackingApi::kMLHandTrackingGetDataEx));
    EXPECT_FALSE(hand->Missing(HandTrackingApi::kMLHandTrackingGetData));
    // Each function has the bit at its own index, so comparing the whole mask shows that no other
    // entry is missing.
    EXPECT_EQ(hand->missing, uint64_t{1} << HandTrackingApi::kMLHandTrackingGetDataEx);
    EXPECT_EQ(hand->MLHandTrackingGetDataEx(1, nullptr), kPlatformUnspecifiedFailure);

    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 5);
    EXPECT_EQ(lines[0].format, kUnresolved);
    EXPECT_EQ(lines[0].text, Format("[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n",
                                    "MLHandTrackingGetDataEx", hand->module));
}

}  // namespace
