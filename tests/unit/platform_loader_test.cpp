// Loading from the vendor folder restores the current directory; the vendor
// result names and Format.
#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/library_loader.h"
#include "platform/platform_types.h"
#include "support/scoped_directory.h"
#include "support/trace_capture.h"

using namespace veyra::platform;

namespace {

void ExpectDirectoryRestored(const std::filesystem::path& run, bool vendorFolderPresent) {
    ScopedDirectory directory(run);
    TraceCapture trace;
    const auto before = std::filesystem::current_path();
    os::ModuleHandle found = LoadPlatformLibrary("ml_remote");
    EXPECT_EQ(std::filesystem::current_path(), before);
    os::ModuleHandle missing = LoadPlatformLibrary("no_such_library");
    EXPECT_EQ(std::filesystem::current_path(), before);

    EXPECT_EQ(found != nullptr, vendorFolderPresent);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(trace.Lines().back().text, "[ML] Unable to load no_such_library\n");
}

TEST(LoadPlatformLibrary, RestoresTheCurrentDirectoryAfterEachAttempt) {
    ExpectDirectoryRestored(VEYRA_RUN_DIR, true);
}

TEST(LoadPlatformLibraryWithoutLibrary, RestoresTheCurrentDirectoryWithoutTheFolder) {
    ExpectDirectoryRestored(EmptyRunDirectory(), false);
}

TEST(ResolveSymbol, NullModuleKeepsTheEntry) {
    TraceCapture trace;
    PlatformResult (*entry)() = nullptr;
    auto fallback = +[]() { return kPlatformLocked; };
    entry = fallback;
    EXPECT_FALSE(ResolveSymbol(nullptr, entry, "MLRemoteIsServerConfigured"));
    EXPECT_EQ(entry, fallback);
    EXPECT_TRUE(trace.Lines().empty());
}

TEST(ResultName, NamesTheNineCodesAndNothingElse) {
    const char* const names[] = {
        "Ok",           "Pending",     "Timeout",         "Locked",        "UnspecifiedFailure",
        "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented"};
    for (uint32_t code = 0; code < 9; ++code) EXPECT_STREQ(ResultName(code), names[code]);
    EXPECT_STREQ(ResultName(9), "Unknown");
    EXPECT_STREQ(ResultName(kSnapshotPoseNotFound), "Unknown");
}

TEST(Format, ProducesExactlyTheFormattedLength) {
    EXPECT_EQ(Format("%s.dll", "ml_input"), "ml_input.dll");
    EXPECT_EQ(Format("%s", ""), "");
    const std::string longName(300, 'x');
    const std::string formatted = Format("%s.so", longName.c_str());
    EXPECT_EQ(formatted.size(), 303u);
    EXPECT_EQ(formatted, longName + ".so");
}

}  // namespace
