// The simulated vendor libraries as files: each exports every function of
// its API tables (the variant folder's perception library all but
// MLHandTrackingGetDataEx), and their calls reach the one simulated device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simdevice/control.h"
#include "simdevice/vendor/functions.h"
#include "veyrahost/library.h"

namespace {

using simdevice::vendor::kInvalidPlatformHandle;
using simdevice::vendor::kPlatformOk;
using simdevice::vendor::kPlatformPrivilegeDenied;
using simdevice::vendor::PlatformHandle;
using simdevice::vendor::PlatformResult;

struct VendorFunction {
    const char* library;
    const char* name;
};

std::vector<VendorFunction> AllVendorFunctions() {
    std::vector<VendorFunction> functions;
#define LIST_FUNCTION(name, result, params) functions.push_back({library, #name});
#define LIST_FAMILY(family, familyLibrary, LIST) \
    {                                            \
        const char* library = familyLibrary;     \
        LIST(LIST_FUNCTION)                      \
    }
    SIMDEVICE_VENDOR_FAMILIES(LIST_FAMILY)
#undef LIST_FAMILY
#undef LIST_FUNCTION
    return functions;
}

veyrahost::LoadedLibrary OpenVendorLibrary(const std::string& runDirectory, const char* library) {
    const std::string path =
        runDirectory + "/Assets/Plugins/Lumin/Editor/x64/" + library + veyrahost::kLibrarySuffix;
    veyrahost::LoadedLibrary loaded;
    std::string error;
    EXPECT_TRUE(loaded.Open(path, &error)) << error;
    return loaded;
}

struct FolderCase {
    const char* name;
    const char* runDirectory;
    const char* lacking;  // the one function left out, or null
};

class VendorFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(VendorFolderTest, ExportsEveryTableFunction) {
    const FolderCase& folder = GetParam();
    for (const VendorFunction& function : AllVendorFunctions()) {
        SCOPED_TRACE(std::string(function.library) + " " + function.name);
        const veyrahost::LoadedLibrary library =
            OpenVendorLibrary(folder.runDirectory, function.library);
        const bool lacking =
            folder.lacking != nullptr && std::string(function.name) == folder.lacking;
        EXPECT_EQ(library.Find(function.name) == nullptr, lacking);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, VendorFolderTest,
                         ::testing::Values(FolderCase{"Run", VEYRA_RUN_DIR, nullptr},
                                           FolderCase{"MissingSymbol", VEYRA_VARIANT_RUN_DIR,
                                                      "MLHandTrackingGetDataEx"}),
                         [](const auto& info) { return std::string(info.param.name); });

using HeadTrackingCreate = PlatformResult (*)(PlatformHandle*);

TEST(SimulatedDeviceTest, CountsCallsAndNumbersHandlesFromReset) {
    const veyrahost::LoadedLibrary perception =
        OpenVendorLibrary(VEYRA_RUN_DIR, "ml_perception_client");
    const auto create =
        reinterpret_cast<HeadTrackingCreate>(perception.Find("MLHeadTrackingCreate"));
    ASSERT_NE(create, nullptr);

    sim_reset();
    PlatformHandle first = kInvalidPlatformHandle, second = kInvalidPlatformHandle;
    EXPECT_EQ(create(&first), kPlatformOk);
    EXPECT_EQ(create(&second), kPlatformOk);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);

    sim_set_result("MLHeadTrackingCreate", kPlatformPrivilegeDenied);
    PlatformHandle refused = kInvalidPlatformHandle;
    EXPECT_EQ(create(&refused), kPlatformPrivilegeDenied);
    EXPECT_EQ(refused, kInvalidPlatformHandle);
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 3u);

    sim_reset();
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 0u);
    EXPECT_EQ(create(&first), kPlatformOk);
    EXPECT_EQ(first, 1u);
}

}  // namespace
