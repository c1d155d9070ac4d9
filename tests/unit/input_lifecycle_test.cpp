// The input provider's lifecycle and device registry: Start's checks, the
// headset refused, connection bookkeeping, Stop, Shutdown and the record's
// fixed entries.
#include <gtest/gtest.h>

#include "input/controller_data_source.h"
#include "simdevice/perception_control.h"
#include "support/input_fixture.h"

using namespace veyra::input;
using namespace veyra;

namespace {

using Connections = std::vector<std::pair<char, uint32_t>>;

class InputLifecycleTest : public InputProviderFixture {};

TEST_F(InputLifecycleTest, StartWithoutHandleFailsAndChangesNothing) {
    EXPECT_EQ(Start(0), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] No Input Subsystem available"), 1u);
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_TRUE(m_Host.Connections().empty());
    EXPECT_EQ(Provider()->SubsystemHandle(), 0u);
}

TEST_F(InputLifecycleTest, StartHoldsSourcesAndConnectsTheHeadset) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(m_Host.Connections(), (Connections{{'+', 2}}));
    EXPECT_EQ(sim_perception_running(), 1u);
    EXPECT_EQ(sim_input_service_count(), 1u);
    EXPECT_EQ(sim_head_tracker_count(), 1u);
    EXPECT_EQ(Provider()->m_ButtonListenerId, 0);
    EXPECT_EQ(Provider()->m_ConnectionListenerId, 0);
}

TEST_F(InputLifecycleTest, RefusedHeadsetStopsTheProvider) {
    m_Host.SetConnectResult(2, 1);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error creating device %d"), 1u);
    EXPECT_EQ(Provider()->m_Stopped.load(), 1);
    EXPECT_EQ(Provider()->m_ButtonListenerId, -1);
    EXPECT_EQ(Provider()->m_ConnectionListenerId, -1);
    EXPECT_FALSE(Provider()->m_ControllerSource);
    EXPECT_EQ(sim_input_service_count(), 0u);  // the controller source went with it
    EXPECT_EQ(sim_perception_running(), 0u);
}

TEST_F(InputLifecycleTest, ConnectionBookkeeping) {
    ASSERT_EQ(Start(), 0);
    InputProvider& provider = *Provider();
    m_Host.ClearConnections();

    // A second connection is refused by the provider, not by the host.
    EXPECT_FALSE(provider.ConnectDevice(2, 0));
    EXPECT_EQ(m_Trace.Count("[XRInput] Error creating device %d: device already connected"), 1u);
    EXPECT_TRUE(m_Host.Connections().empty());

    // A disconnect of a device never connected still reaches the host.
    EXPECT_TRUE(provider.DisconnectDevice(1, 1));
    EXPECT_EQ(m_Host.Connections(), (Connections{{'-', 1}}));
    EXPECT_TRUE(provider.IsConnected(2));

    // A refused disconnection keeps the device.
    m_Host.SetDisconnectResult(1);
    EXPECT_FALSE(provider.DisconnectDevice(2, 1));
    EXPECT_EQ(m_Trace.Count("[XRInput] Error disconnecting device %d"), 1u);
    EXPECT_TRUE(provider.IsConnected(2));
    m_Host.SetDisconnectResult(0);

    // Without forget the host hears of it but the set keeps the id.
    EXPECT_TRUE(provider.DisconnectDevice(2, 0));
    EXPECT_TRUE(provider.IsConnected(2));
}

TEST_F(InputLifecycleTest, StopDisconnectsInOrderAndTwiceIsHarmless) {
    StartWithControllers();
    m_Host.ClearConnections();
    Stop();
    EXPECT_EQ(m_Host.Connections(), (Connections{{'-', 0}, {'-', 1}, {'-', 2}}));
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    m_Host.ClearConnections();
    Stop();
    EXPECT_TRUE(m_Host.Connections().empty());
    // Started again, the provider connects the headset anew.
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(Provider()->IsConnected(2));
}

// Start over a started provider: the earlier listeners go, so none is left
// in a source that outlives the provider.
TEST_F(InputLifecycleTest, StartAgainWithoutStopLeavesNoListenerBehind) {
    ControllerSourceRef other = AcquireControllerDataSource();  // a second holder
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Start(), 1);  // the headset is already connected
    EXPECT_EQ(other->m_ButtonListeners.Size(), 1u);
    EXPECT_EQ(other->m_ConnectionListeners.Size(), 1u);
    Stop();
    EXPECT_EQ(other->m_ButtonListeners.Size(), 0u);
    EXPECT_EQ(other->m_ConnectionListeners.Size(), 0u);
    m_Host.ClearConnections();
    sim_controller_connect(0);
    sim_input_wait_idle();
    EXPECT_TRUE(m_Host.Connections().empty());
}

TEST_F(InputLifecycleTest, BeforeStartNothingConnects) {
    EXPECT_FALSE(Provider()->ConnectDevice(2, 1));
    EXPECT_FALSE(Provider()->DisconnectDevice(2, 1));
    EXPECT_TRUE(m_Host.Connections().empty());
    EXPECT_EQ(Provider()->m_Stopped.load(), 0);
}

TEST_F(InputLifecycleTest, RecordEntriesAndShutdown) {
    InputProviderCallbacks* record = m_Host.Callbacks();
    EXPECT_EQ(record->Entry3, record->Entry14);
    EXPECT_EQ(record->Entry3(kHandle, record->userData), 1);
    for (void* unused :
         {record->unused6, record->unused7, record->unused8, record->unused9, record->unused10}) {
        EXPECT_EQ(unused, nullptr);
    }
    uint32_t mode = 0;
    EXPECT_EQ(record->QueryOriginModes(kHandle, record->userData, &mode), 0);
    EXPECT_EQ(mode, 1u);
    mode = 0;
    EXPECT_EQ(record->QueryOriginMode(kHandle, record->userData, &mode), 0);
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(record->SetOriginMode(kHandle, record->userData, 1), 0);
    EXPECT_EQ(record->SetOriginMode(kHandle, record->userData, 0), 1);
    EXPECT_EQ(record->UpdateFrame(kHandle, record->userData, 7), 0);  // only type 0 works

    // A second Initialize reuses the record.
    input::Initialize(kHandle, m_Host.Interface());
    EXPECT_EQ(m_Host.Callbacks(), record);
    EXPECT_EQ(CurrentInputProvider().get(), Provider());

    // Shutdown retires the provider and empties the record; a later
    // Initialize builds a new provider for the same record.
    ASSERT_EQ(Start(), 0);
    const std::weak_ptr<InputProvider> retired = CurrentInputProvider();
    input::Shutdown(kHandle, m_Host.Interface());
    EXPECT_EQ(CurrentInputProvider(), nullptr);
    EXPECT_TRUE(retired.expired());
    EXPECT_EQ(record->userData, nullptr);
    uint32_t keyPose = 0;
    EXPECT_FALSE(TryGetLastKeyPose(kLeft, &keyPose));
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_EQ(input::Start(kHandle, m_Host.Interface()), 1);  // no record
    input::Initialize(kHandle, m_Host.Interface());
    EXPECT_EQ(m_Host.Callbacks(), record);
    ASSERT_NE(CurrentInputProvider(), nullptr);
    EXPECT_EQ(record->userData, CurrentInputProvider().get());
    EXPECT_EQ(CurrentInputProvider()->m_Stopped.load(), 0);
    EXPECT_EQ(CurrentInputProvider()->m_BoneNames.size(), 0u);
}

// The host keeps the record's address past Shutdown and may still call
// through it, with the user data it was given.
TEST_F(InputLifecycleTest, EntriesThroughTheKeptRecordRefuseAfterShutdown) {
    ASSERT_EQ(Start(), 0);
    InputProviderCallbacks* record = m_Host.Callbacks();
    void* const userData = record->userData;
    input::Shutdown(kHandle, m_Host.Interface());
    const auto connections = m_Host.Connections();
    uint32_t mode = 0;
    uint8_t byte = 0;
    EXPECT_EQ(record->UpdateFrame(kHandle, userData, 0), 1);
    EXPECT_EQ(record->DescribeDevice(kHandle, userData, 2, nullptr), 1);
    EXPECT_EQ(record->ReportDeviceState(kHandle, userData, 2, 0, nullptr), 1);
    EXPECT_EQ(record->HandleDeviceCommand(kHandle, userData, 0x4D4C5145, 0, &byte, 1), 1);
    EXPECT_EQ(record->QueryOriginModes(kHandle, userData, &mode), 1);
    EXPECT_EQ(record->QueryOriginMode(kHandle, userData, &mode), 1);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(record->SetOriginMode(kHandle, userData, 1), 0);  // does not look at the record
    EXPECT_EQ(record->Entry3(kHandle, userData), 1);
    EXPECT_EQ(record->Entry14(kHandle, userData), 1);
    EXPECT_EQ(m_Host.Connections(), connections);    // nothing reached the host
    input::Initialize(kHandle, m_Host.Interface());  // for TearDown
}

TEST_F(InputLifecycleTest, MissingControllerSourceFailsEveryUpdate) {
    sim_set_result("MLInputCreate", 4);
    ASSERT_EQ(Start(), 0);  // the headset still connects
    EXPECT_FALSE(Provider()->m_ControllerSource);
    EXPECT_EQ(Provider()->m_ButtonListenerId, -1);
    EXPECT_EQ(m_Host.UpdateFrame(), 1);
    EXPECT_EQ(m_Host.UpdateFrame(), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error getting input state for controllers"), 2u);
    ASSERT_EQ(m_Host.Describe(2), 0);
    EXPECT_EQ(m_Host.Report(2, 0), 0);  // the headset keeps working
}

TEST_F(InputLifecycleTest, UpdateLogsSnapshotAndTrackerFailures) {
    ASSERT_EQ(Start(), 0);
    sim_set_result("MLPerceptionGetSnapshot", 4);
    EXPECT_EQ(m_Host.UpdateFrame(), 0);
    ASSERT_EQ(m_Trace.Count("[XRInput] Failed to acquire snapshot for frame %d!\n"), 1u);
    EXPECT_EQ(m_Trace.Lines().back().text, "[XRInput] Failed to acquire snapshot for frame 1!\n");
    sim_clear_result("MLPerceptionGetSnapshot");

    ASSERT_TRUE(SetTrackerActive(Provider()->m_ControllerSource, 1));
    sim_set_result("MLControllerGetState", 4);
    EXPECT_EQ(m_Host.UpdateFrame(), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error getting controller state for controllers"), 1u);
}

TEST_F(InputLifecycleTest, InitialControllersConnectInTheFirstUpdateOnly) {
    sim_controller_connect(1);
    ASSERT_EQ(Start(), 0);
    m_Host.ClearConnections();
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(m_Host.Connections(), (Connections{{'+', 1}}));
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(m_Host.Connections().size(), 1u);

    // A failed first query still connects by the record's content.
    Stop();
    sim_set_result("MLInputGetControllerState", 4);
    ASSERT_EQ(Start(), 0);
    m_Host.ClearConnections();
    EXPECT_EQ(m_Host.UpdateFrame(), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] Failed to retrieve initial controller state"), 1u);
    EXPECT_EQ(m_Host.Connections(), (Connections{{'+', 1}}));
}

}  // namespace
