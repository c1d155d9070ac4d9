// The meshing lifecycle without any vendor library: Initialize succeeds over
// the fallback table, Start fails.
#include <gtest/gtest.h>

#include "meshing/meshing_lifecycle.h"
#include "meshing/meshing_provider.h"
#include "support/meshing_fake_vendor.h"

using namespace veyra::meshing;
using namespace veyra;

namespace {

TEST(MeshingLifecycle, WithoutLibraryInitializeSucceedsAndStartFails) {
    HostMeshing* host = MakeFakeMeshingHost();
    ASSERT_EQ(meshing::Initialize(1, host), 0);
    EXPECT_EQ(meshing::Start(1, host), 1);
    EXPECT_EQ(meshing::Start(1, host), 1);
    meshing::Shutdown(1, host);
    EXPECT_EQ(meshing::CurrentProvider(), nullptr);
}

}  // namespace
