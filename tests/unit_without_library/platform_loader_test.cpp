// Loading from a folder without the vendor folder restores the current
// directory too.
#include <gtest/gtest.h>

#include "support/platform_checks.h"

namespace {

TEST(LoadPlatformLibraryWithoutLibrary, RestoresTheCurrentDirectoryWithoutTheFolder) {
    ExpectLoadsRestoreTheDirectory(false);
}

}  // namespace
