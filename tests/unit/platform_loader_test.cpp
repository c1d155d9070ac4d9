// Loading from the vendor folder restores the current directory; the vendor
// result names and Format.
#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/library_loader.h"
#include "platform/platform_types.h"
#include "support/platform_checks.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

TEST(LoadPlatformLibrary, RestoresTheCurrentDirectoryAfterEachAttempt) {
    ExpectLoadsRestoreTheDirectory(true);
}

TEST(ResolveSymbol, NullModuleKeepsTheEntry) {
    TraceCapture trace;
    PlatformResult (*entry)() = nullptr;
    // The unary plus turns the captureless lambda into a plain function pointer, which can be
    // assigned to the entry and compared with it.
    auto fallback = +[]() { return kPlatformLocked; };
    entry = fallback;
    // An entry that already points at a fallback must keep it when there is no module, so that
    // calling it still works; the skipped lookup logs nothing.
    EXPECT_FALSE(ResolveSymbol(nullptr, entry, "MLRemoteIsServerConfigured"));
    EXPECT_EQ(entry, fallback);
    EXPECT_TRUE(trace.Lines().empty());
}

TEST(ResultName, NamesTheNineCodesAndNothingElse) {
    const char* const names[] = {
        "Ok",           "Pending",     "Timeout",         "Locked",        "UnspecifiedFailure",
        "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented"};
    // The array index is the code, so the order of the names matters. Code 9, checked next, is the
    // first one past the end.
    for (uint32_t code = 0; code < 9; ++code) EXPECT_STREQ(ResultName(code), names[code]);
    EXPECT_STREQ(ResultName(9), "Unknown");
    EXPECT_STREQ(ResultName(kSnapshotPoseNotFound), "Unknown");
}

TEST(Format, ProducesExactlyTheFormattedLength) {
    EXPECT_EQ(Format("%s.dll", "ml_input"), "ml_input.dll");
    EXPECT_EQ(Format("%s", ""), "");
    const std::string longName(300, 'x');
    const std::string formatted = Format("%s.so", longName.c_str());
    // 300 characters plus the 3 of ".so". A counted terminator would give 304, and a short fixed
    // buffer would cut the name.
    EXPECT_EQ(formatted.size(), 303u);
    EXPECT_EQ(formatted, longName + ".so");
}

}  // namespace
