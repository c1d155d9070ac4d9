// The variant folder's libraries: its perception library exports every
// table function but MLHandTrackingGetDataEx.
#include <gtest/gtest.h>

#include "vendor_folder_check.h"

namespace {

TEST(VendorFolderTest, VariantFolderLacksOnlyTheExtendedHandData) {
    ExpectEveryTableFunctionExported(VEYRA_VARIANT_RUN_DIR, "MLHandTrackingGetDataEx");
}

}  // namespace
