// The simulated vendor libraries as files: each exports every function of
// its API tables, and their calls reach the one simulated device.
#include <gtest/gtest.h>

#include "simdevice/control.h"
#include "simdevice/vendor/functions.h"
#include "vendor_folder_check.h"

namespace {

using simdevice::vendor::kInvalidPlatformHandle;
using simdevice::vendor::kPlatformOk;
using simdevice::vendor::kPlatformPrivilegeDenied;
using simdevice::vendor::PlatformHandle;
using simdevice::vendor::PlatformResult;

TEST(VendorFolderTest, RunFolderExportsEveryTableFunction) {
    // Null means that no function may be missing from the folder.
    ExpectEveryTableFunctionExported(VEYRA_RUN_DIR, nullptr);
}

using HeadTrackingCreate = PlatformResult (*)(PlatformHandle*);

TEST(SimulatedDeviceTest, CountsCallsAndNumbersHandlesFromReset) {
    const veyrahost::LoadedLibrary perception =
        OpenVendorLibrary(VEYRA_RUN_DIR, "ml_perception_client");
    // Find gives an untyped address, so nothing checks this signature; it has to match the vendor
    // function's own.
    const auto create =
        reinterpret_cast<HeadTrackingCreate>(perception.Find("MLHeadTrackingCreate"));
    ASSERT_NE(create, nullptr);

    // The device is shared by the whole process, so calls and handles of earlier tests would
    // otherwise shift the numbers below.
    sim_reset();
    PlatformHandle first = kInvalidPlatformHandle, second = kInvalidPlatformHandle;
    EXPECT_EQ(create(&first), kPlatformOk);
    EXPECT_EQ(create(&second), kPlatformOk);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);

    sim_set_result("MLHeadTrackingCreate", kPlatformPrivilegeDenied);
    // Starts invalid and must still be so after the refused call: a failure hands out no handle.
    PlatformHandle refused = kInvalidPlatformHandle;
    EXPECT_EQ(create(&refused), kPlatformPrivilegeDenied);
    EXPECT_EQ(refused, kInvalidPlatformHandle);
    // Two successes and one refusal: a call with an injected result counts too.
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 3u);

    // Reset also drops the injected result, so the next create succeeds, and numbering starts
    // again at 1.
    sim_reset();
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 0u);
    EXPECT_EQ(create(&first), kPlatformOk);
    EXPECT_EQ(first, 1u);
}

}  // namespace
