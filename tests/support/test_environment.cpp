// The environment of every test in an executable: from the first test on,
// the current directory is the environment's folder (VEYRA_TEST_FOLDER, set
// by the build), so the vendor libraries the plug-in finds are that
// environment's: the run folder's, the variant folder's (its perception
// library lacks one function), or none at all. Each environment has an
// executable of its own (tests/CMakeLists.txt): once a library of a name is
// loaded, the Windows loader hands it back for that name from any folder.
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::filesystem::current_path(VEYRA_TEST_FOLDER);
        const bool vendorFolder = std::filesystem::is_directory("Assets/Plugins/Lumin/Editor/x64");
        ASSERT_EQ(vendorFolder, VEYRA_TEST_VENDOR_FOLDER != 0)
            << "the vendor folder under " << VEYRA_TEST_FOLDER;
    }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new FolderEnvironment);

}  // namespace
