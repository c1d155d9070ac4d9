// The lifecycle callbacks and the exports through the process-wide provider,
// over the simulated device, and with a table that lacks a function.
#include <gtest/gtest.h>

#include "meshing/meshing_exports.h"
#include "meshing/meshing_lifecycle.h"
#include "meshing/meshing_provider.h"
#include "simdevice/control.h"
#include "support/meshing_fake_vendor.h"
#include "support/scoped_directory.h"

using namespace veyra::meshing;
using namespace veyra::platform;
using namespace veyra;

namespace {

// The handlers are plain functions without a context argument, so the count has to live at file
// scope.
int g_Stopped = 0;
void CountStarted(uint64_t) {}
void CountStopped() { ++g_Stopped; }

// Every export without a provider: no effect, no vendor call.
void ExpectExportsInert() {
    // Zeroes the call counters, so the total checked at the end covers only the exports called
    // here.
    sim_reset();
    const float center[3] = {1, 2, 3}, rotation[4] = {0, 0, 0, 1}, extents[3] = {1, 1, 1};
    const MeshingSettingsRecord settings{1, 2, 3};
    const MeshId id{0, 1};
    Veyra_MeshingSetBounds(center, rotation, extents);
    Veyra_MeshingSetDensity(0.5f);
    Veyra_MeshingSetBatchSize(3);
    Veyra_MeshingUpdateSettings(&settings);
    EXPECT_EQ(
        Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(CountStarted, CountStopped),
        0);
    // 77 is a marker: finding it unchanged shows that the null return left the caller's count
    // untouched.
    uint32_t count = 77;
    EXPECT_EQ(Veyra_MeshingAcquireConfidence(&id, &count), nullptr);
    EXPECT_EQ(count, 77u);
    Veyra_MeshingReleaseConfidence(&id);
    EXPECT_EQ(meshing::CurrentProvider(), nullptr);
    EXPECT_EQ(sim_total_call_count(), 0u);
}

TEST(MeshingLifecycle, EveryExportIsInertBeforeInitialize) { ExpectExportsInert(); }

// Walks one provider through its whole life in a single test, since the provider is process-wide
// and each stage depends on the one before. It ends without a provider, as the other tests here
// expect to find things.
TEST(MeshingLifecycle, InitializeOnceStartShutdownThenInert) {
    ScopedDirectory directory(VEYRA_RUN_DIR);
    sim_reset();
    HostMeshing* host = MakeFakeMeshingHost();
    ASSERT_EQ(meshing::Initialize(7, host), 0);
    // A second Initialize registers the same record with the host again but builds no second
    // provider: two registrations, yet only one MLMeshingInitSettings call.
    ASSERT_EQ(meshing::Initialize(7, host), 0);  // the same record, registered again
    ASSERT_EQ(FakeHost().registered.size(), 2u);
    MeshProviderCallbacks* record = FakeHost().registered[0];
    EXPECT_EQ(FakeHost().registered[1], record);
    EXPECT_EQ(sim_call_count("MLMeshingInitSettings"), 1u);
    EXPECT_EQ(record->userData, meshing::CurrentProvider().get());
    EXPECT_EQ(record->unused4, nullptr);
    EXPECT_EQ(record->unused5, nullptr);

    // With a provider present the call returns 1, even for null handlers. The second registration
    // replaces them, so that Shutdown has CountStopped to call.
    EXPECT_EQ(Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(nullptr, nullptr), 1);
    EXPECT_EQ(
        Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(CountStarted, CountStopped),
        1);
    const float center[3] = {1, 2, 3}, rotation[4] = {0.1f, 0.2f, 0.3f, 0.9f},
                extents[3] = {4, 5, 6};
    Veyra_MeshingSetBounds(center, rotation, extents);
    const MeshingBounds bounds = meshing::CurrentProvider()->Bounds();
    // The stored bounds are mirrored in z: center z 3 becomes -3, and the rotation's z and w
    // change sign, 0.3 to -0.3 and 0.9 to -0.9. The extents stay as given.
    const float expected[10] = {1, 2, -3, 0.1f, 0.2f, -0.3f, -0.9f, 4, 5, 6};
    const float* stored = bounds.center;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(stored[i], expected[i]) << i;

    EXPECT_EQ(meshing::Start(7, host), 0);
    int output = 0;
    // Saved now because Shutdown clears the record's field, and the calls after it must pass the
    // pointer the host was given.
    void* const userData = record->userData;
    EXPECT_EQ(record->GetMeshInfos(7, userData, &output), 0);  // sends the first info request
    EXPECT_EQ(record->ReleaseMesh(7, userData, nullptr), 0);
    EXPECT_EQ(record->GetMeshInfos(7, &output, &output), 1);  // not the provider's user data
    meshing::Stop(7, host);

    // Reset after Stop, so the single count checked below comes from Shutdown alone. The free
    // count is likewise compared with its value just before.
    g_Stopped = 0;
    const uint64_t freesBefore = sim_call_count("MLMeshingFreeResource");
    meshing::Shutdown(7, host);
    EXPECT_EQ(g_Stopped, 1);
    EXPECT_EQ(sim_call_count("MLMeshingFreeResource"), freesBefore + 1);
    EXPECT_EQ(sim_call_count("MLMeshingDestroyClient"), 1u);
    // The host may still call through the record it holds: every entry
    // finds the record gone.
    const MeshId id{0, 1};
    EXPECT_EQ(record->userData, nullptr);
    EXPECT_EQ(record->GetMeshInfos(7, userData, &output), 1);
    EXPECT_EQ(record->AcquireMesh(7, userData, &id, &output), 1);
    EXPECT_EQ(record->ReleaseMesh(7, userData, &id), 1);
    // Null user data is refused as well, even though it equals what the emptied record now holds,
    // so matching the record's field is not sufficient.
    EXPECT_EQ(record->GetMeshInfos(7, record->userData, &output), 1);
    EXPECT_EQ(meshing::Start(7, host), 1);
    meshing::Shutdown(7, host);  // nothing left to shut down
    // Must come last: it resets the simulated device, and with it the call counts checked above.
    ExpectExportsInert();
}

// A refused Initialize must also leave no provider behind.
TEST(MeshingLifecycle, NullHostIsRefused) {
    EXPECT_EQ(meshing::Initialize(1, nullptr), 1);
    EXPECT_EQ(meshing::CurrentProvider(), nullptr);
}

TEST(MeshingLifecycle, TableLackingAFunctionIsIncomplete) {
    MeshingApi api = *MakeFakeMeshingApi();
    EXPECT_TRUE(meshing::IsCompleteMeshingApi(api));
    // Marks one entry at a time as missing, each on a fresh copy so that no earlier bit remains:
    // entry 0 gives mask 1, entry 5 gives 32. The 64-bit one keeps the shift valid for entries
    // from 32 up.
    for (uint32_t entry = 0; entry < MeshingApi::kEntryCount; ++entry) {
        MeshingApi lacking = api;
        lacking.missing = uint64_t{1} << entry;
        EXPECT_FALSE(meshing::IsCompleteMeshingApi(lacking)) << entry;
    }
    // Here the mask is untouched and only the pointer is null, which shows that completeness
    // depends on the pointers too and not just on the mask.
    api.MLMeshingUpdateSettings = nullptr;
    EXPECT_FALSE(meshing::IsCompleteMeshingApi(api));
}

}  // namespace
