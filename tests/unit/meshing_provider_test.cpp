// The provider's client, settings and handlers over the scripted vendor.
#include "meshing_test_fixture.h"

using namespace veyra::meshing;

// Checks when the provider creates, updates, re-creates and destroys the vendor client, and which
// handler calls go with it. The handlers append to one list that the fixture clears in SetUp, so a
// test can compare the whole history in order. UpdateSettings without a client only stores the
// values for the creation; with a client it also passes them on and marks them dirty, and the next
// pass with no request outstanding replaces the client. Some tests call the provider from inside
// the fake's create call or a handler, which reproduces an overlap of threads on a single one.
std::vector<std::string>& HandlerCalls() {
    static std::vector<std::string> calls;
    return calls;
}
void RecordStarted(uint64_t value) { HandlerCalls().push_back("started " + std::to_string(value)); }
void RecordStopped() { HandlerCalls().push_back("stopped"); }

namespace {

using Strings = std::vector<std::string>;

TEST_F(MeshingProviderTest, StartTwiceCreatesOneClientAndCallsStartedOnce) {
    Start();
    // Start asserts that TryStart returns true, so a provider that already has a client must
    // report success without creating another.
    Start();
    EXPECT_EQ(Fake().Count("MLMeshingCreateClient"), 1u);
    EXPECT_EQ(HandlerCalls(), Strings{"started 4194304"});
}

TEST_F(MeshingProviderTest, FailedCreationLeavesNoClientAndALaterStartRetries) {
    Fake().createResult = kPlatformUnspecifiedFailure;
    EXPECT_FALSE(m_Provider->TryStart());
    EXPECT_EQ(m_Provider->Client(), kInvalidPlatformHandle);
    // The started handler runs only after a successful creation, so a failed one leaves the list
    // empty.
    EXPECT_TRUE(HandlerCalls().empty());
    Fake().createResult = kPlatformOk;
    Start();
    EXPECT_NE(m_Provider->Client(), kInvalidPlatformHandle);
}

TEST_F(MeshingProviderTest, StartedHandlerValueFollowsThePointCloudFlag) {
    // The extra bits and the two values show that the settings reach the vendor whole, not just
    // the point cloud flag.
    m_Provider->UpdateSettings({kMeshingFlagPointCloud | 6u, 11, 12});
    EXPECT_EQ(Fake().Count("MLMeshingUpdateSettings"), 0u);  // no client yet
    EXPECT_FALSE(m_Provider->SettingsDirty());
    Start();
    EXPECT_EQ(HandlerCalls(), Strings{"started 16777216"});
    ASSERT_EQ(Fake().createSettings.size(), 1u);
    EXPECT_EQ(Fake().createSettings[0].flags, kMeshingFlagPointCloud | 6u);
    EXPECT_EQ(Fake().createSettings[0].value1, 11u);
    EXPECT_EQ(Fake().createSettings[0].value2, 12u);
}

TEST_F(MeshingProviderTest, UpdateWithClientPassesTheSettingsOnAndMarksThemDirty) {
    Start();
    m_Provider->UpdateSettings({0, 3, 4});
    ASSERT_EQ(Fake().updateSettings.size(), 1u);
    EXPECT_EQ(Fake().updateSettings[0].value1, 3u);
    // The vendor has already received the update, yet the settings stay dirty so that an idle pass
    // still re-creates the client.
    EXPECT_TRUE(m_Provider->SettingsDirty());
}

// Lets callbacks without a context argument reach the provider. It owns nothing and is valid only
// during the test that set it.
MeshingProvider* g_Provider = nullptr;
void UpdateToPointClouds() { g_Provider->UpdateSettings({kMeshingFlagPointCloud, 7, 9}); }

// An update from another thread while the vendor creates the client finds no
// client yet; the new client must still be given the settings.
TEST_F(MeshingProviderTest, SettingsUpdatedWhileTheClientIsCreatedReachIt) {
    g_Provider = m_Provider.get();
    Fake().duringCreate = UpdateToPointClouds;
    Start();
    ASSERT_EQ(Fake().createSettings.size(), 1u);
    // The creation had already taken the old settings when the update ran, so the new flags have
    // to follow in a separate update call.
    EXPECT_EQ(Fake().createSettings[0].flags, 0u);
    ASSERT_EQ(Fake().updateSettings.size(), 1u);
    EXPECT_EQ(Fake().updateSettings[0].flags, kMeshingFlagPointCloud);
    // The handler's value comes from the updated settings, not from those the client was created
    // with.
    EXPECT_EQ(HandlerCalls(), Strings{"started 16777216"});
}

// Density before Start: Start creates the client; the first idle pass
// destroys and re-creates it, stopped before started.
TEST_F(MeshingProviderTest, DirtySettingsRecreateTheClientInTheNextIdlePass) {
    m_Provider->SetDensity(0.5f);
    Start();
    const PlatformHandle first = m_Provider->Client();
    Fake().calls.clear();
    // Start sends no request, so this first pass is idle and may replace the client before it
    // sends its info request.
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(HandlerCalls(), (Strings{"started 4194304", "stopped", "started 4194304"}));
    EXPECT_EQ(Fake().calls, (Strings{"MLMeshingDestroyClient", "MLMeshingCreateClient",
                                     "MLMeshingRequestMeshInfo"}));
    EXPECT_NE(m_Provider->Client(), first);
    EXPECT_FALSE(m_Provider->SettingsDirty());
    ASSERT_EQ(Pass(), 0);
    // The re-creation cleared the dirty mark, so a second pass adds no handler calls.
    EXPECT_EQ(HandlerCalls().size(), 3u);
}

TEST_F(MeshingProviderTest, PassWithoutClientStillReportsAndDirtyCreatesTheClient) {
    Fake().createResult = kPlatformUnspecifiedFailure;
    EXPECT_FALSE(m_Provider->TryStart());
    // A missing client does not fail the pass: the host still gets its empty report.
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(FakeHost().allocations, std::vector<uint32_t>{0});
    Fake().createResult = kPlatformOk;
    // The density change marks the settings dirty, and that makes the pass create a client
    // although there is none to replace.
    m_Provider->SetDensity(0.1f);
    ASSERT_EQ(Pass(), 0);
    EXPECT_NE(m_Provider->Client(), kInvalidPlatformHandle);
    EXPECT_EQ(HandlerCalls(), Strings{"started 4194304"});  // nothing to stop
}

TEST_F(MeshingProviderTest, NullHandlersEmptyBoth) {
    m_Provider->SetHandlers(nullptr, nullptr);
    // The dirty mark makes the pass stop and start the client again, so both empty handlers are
    // reached.
    m_Provider->SetDensity(0.5f);
    Start();
    ASSERT_EQ(Pass(), 0);
    EXPECT_TRUE(HandlerCalls().empty());
}

TEST_F(MeshingProviderTest, ShutdownFreesTheOutstandingRequestAndStopsOnce) {
    StartWithInfoRequest();
    const PlatformHandle request = m_Provider->InfoRequest();
    Fake().calls.clear();
    HandlerCalls().clear();
    m_Provider->Shutdown();
    // The request is freed before the client it belongs to is destroyed.
    EXPECT_EQ(Fake().calls, (Strings{"MLMeshingFreeResource", "MLMeshingDestroyClient"}));
    EXPECT_EQ(Fake().freed, std::vector<PlatformHandle>{request});
    // TearDown calls Shutdown again after this, so a second call has to be accepted.
    EXPECT_EQ(HandlerCalls(), Strings{"stopped"});
    EXPECT_EQ(m_Provider->InfoRequest(), kInvalidPlatformHandle);
    EXPECT_EQ(m_Provider->Client(), kInvalidPlatformHandle);
}

TEST_F(MeshingProviderTest, ShutdownFreesAnOutstandingMeshRequest) {
    StartWithInfoRequest();
    // A pending result keeps the mesh request open past the pass, so Shutdown finds it
    // outstanding.
    Fake().meshResult = kPlatformPending;
    Deliver({Info(Id(1), kBlockNew)});
    const PlatformHandle request = m_Provider->MeshRequestHandle();
    ASSERT_NE(request, kInvalidPlatformHandle);
    Fake().calls.clear();
    // Deliver already freed the info result, and its handle would otherwise stand in the list
    // before the mesh request.
    Fake().freed.clear();
    m_Provider->Shutdown();
    EXPECT_EQ(Fake().calls, (Strings{"MLMeshingFreeResource", "MLMeshingDestroyClient"}));
    EXPECT_EQ(Fake().freed, std::vector<PlatformHandle>{request});
    EXPECT_EQ(m_Provider->MeshRequestHandle(), kInvalidPlatformHandle);
}

// A host thread that took the provider before Shutdown unpublished it may
// still call in: nothing may create a client that no Shutdown will free.
TEST_F(MeshingProviderTest, ProviderHeldPastShutdownStaysInert) {
    StartWithInfoRequest();
    // Block 1 has data before the shutdown, so the refusals below come from the shutdown and not
    // from an unknown block.
    Deliver({Info(Id(1), kBlockNew)});
    m_Provider->Shutdown();
    Fake().calls.clear();
    HandlerCalls().clear();
    m_Provider->SetHandlers(RecordStarted, RecordStopped);
    m_Provider->SetDensity(0.5f);  // would re-create the client in the next pass
    // The pass fails before any vendor call, so the dirty settings cannot bring a client back.
    EXPECT_EQ(Pass(), 1);
    int32_t status = 0;
    Acquire(Id(1), &status);
    EXPECT_EQ(status, 1);
    uint32_t count = 9;
    EXPECT_EQ(m_Provider->AcquireConfidence(Id(1), &count), nullptr);
    EXPECT_EQ(count, 9u);
    EXPECT_FALSE(m_Provider->TryStart());
    EXPECT_TRUE(Fake().calls.empty());
    EXPECT_TRUE(HandlerCalls().empty());
    EXPECT_EQ(m_Provider->Client(), kInvalidPlatformHandle);
}

const float* g_HandlerConfidence = nullptr;
uint32_t g_HandlerCount = 0;
void ReadConfidence(uint64_t) {
    // The 5 is a marker: a refused call must leave it as it is.
    g_HandlerCount = 5;
    g_HandlerConfidence = g_Provider->AcquireConfidence(Id(1), &g_HandlerCount);
    HandlerCalls().push_back("started");
}

// A started handler that reads confidence while a pass re-creates the
// client, with the lock held: refused, where it would otherwise deadlock.
TEST_F(MeshingProviderTest, HandlerCallingBackInsideAPassIsRefused) {
    StartWithInfoRequest();
    Deliver({Info(Id(1), kBlockNew)});
    g_Provider = m_Provider.get();
    // The handlers are independent: the stopped one may be null while the started one is set.
    m_Provider->SetHandlers(ReadConfidence, nullptr);
    m_Provider->SetDensity(0.5f);
    HandlerCalls().clear();
    ASSERT_EQ(Pass(), 0);
    ASSERT_EQ(HandlerCalls(), Strings{"started"});
    EXPECT_EQ(g_HandlerConfidence, nullptr);
    EXPECT_EQ(g_HandlerCount, 5u);
    uint32_t count = 0;
    // The same call succeeds once the pass is over, which shows that only the timing was refused
    // and that re-creating the client kept the block's data.
    EXPECT_NE(m_Provider->AcquireConfidence(Id(1), &count), nullptr);
    EXPECT_EQ(count, 3u);
}

}  // namespace
