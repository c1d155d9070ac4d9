/*
 * Runs one session of the provider: a start acquires the perception stack and the controller and
 * head sources, hooks two listeners to the controller source and connects the headset. From then
 * on connection events flow from the listeners through the connect and disconnect methods to the
 * host, and the set of connected devices follows the host's answers. A stop undoes this in a fixed
 * order: listeners first, then sources, then the devices still in the set.
 */
#include "input/input_provider.h"

#include "core/host.h"
#include "input/controller_data_source.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"

namespace veyra::input {

namespace {

constexpr uint32_t kMenuButton = 4;
constexpr uint32_t kButtonReleased = 1;
constexpr uint32_t kConnected = 0;
constexpr uint32_t kDisconnected = 1;

}  // namespace

// Up to kBonesPerHand names can be added without a reallocation that would move the strings.
InputProvider::InputProvider(HostInput* host) : m_Host(host) { m_BoneNames.reserve(kBonesPerHand); }

InputProvider::~InputProvider() = default;

bool InputProvider::TryStart(uint64_t handle) {
    // Fails before any state is touched, so an earlier session's sources and listeners stay as
    // they were.
    if (m_Host == nullptr || handle == 0) {
        Log(kLogError, "[XRInput] No Input Subsystem available");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_DeviceMutex);
        m_SubsystemHandle = handle;
    }
    m_Stopped.exchange(0);
    m_InitialControllerStatePending = 1;

    // A Start without Stop must not leave the earlier listeners behind: they
    // would outlive this provider in a source that someone else holds.
    RemoveButtonListener(m_ControllerSource, m_ButtonListenerId);
    RemoveConnectionListener(m_ControllerSource, m_ConnectionListenerId);

    // The old listeners had to go first: their ids belong to the source that this assignment may
    // replace.
    m_PerceptionStack = perception::AcquirePerceptionStack();
    m_ControllerSource = AcquireControllerDataSource();
    m_HeadSource = perception::AcquireHeadTrackingDataSource();

    // Both lambdas capture a bare `this`, so they must be removed before the provider is
    // destroyed.
    m_ButtonListenerId = AddButtonListener(
        m_ControllerSource,
        [this](uint32_t event, uint8_t id, uint32_t button) { OnButton(event, id, button); });
    m_ConnectionListenerId = AddConnectionListener(
        m_ControllerSource, [this](uint32_t event, uint8_t id) { OnConnection(event, id); });

    // The headset decides the result: if the host refuses it, the flag 1 makes ConnectDevice call
    // Stop, which releases everything acquired above.
    return ConnectDevice(kHeadset, 1);
}

void InputProvider::Stop() {
    m_Stopped.exchange(1);
    // Removal waits for a running dispatch, so no listener runs past here.
    RemoveButtonListener(m_ControllerSource, m_ButtonListenerId);
    RemoveConnectionListener(m_ControllerSource, m_ConnectionListenerId);
    m_ButtonListenerId = -1;
    m_ConnectionListenerId = -1;

    m_ControllerSource.reset();
    m_HeadSource.reset();
    m_PerceptionStack.reset();

    std::lock_guard<std::recursive_mutex> connection(m_ConnectionMutex);
    const uint64_t handle = SubsystemHandle();
    // Walks a copy, so the device lock is free while the host is called.
    for (uint32_t id : ConnectedDevices()) {
        if (m_Host == nullptr || handle == 0) continue;
        if (m_Host->DeviceDisconnected(handle, id) != 0) {
            Log(kLogError, "[XRInput] Error disconnecting device %d", id);
        }
    }
    // Lets the first update after a restart connect the hands again.
    m_HandsConnected = 0;
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    m_ConnectedDevices.clear();
}

bool InputProvider::ConnectDevice(uint32_t id, uint8_t stopOnFailure) {
    {
        std::lock_guard<std::recursive_mutex> connection(m_ConnectionMutex);
        const uint64_t handle = SubsystemHandle();
        if (m_Host == nullptr || handle == 0) return false;
        if (IsConnected(id)) {
            Log(kLogError, "[XRInput] Error creating device %d: device already connected", id);
            return false;
        }
        // The id enters the set only after the host answers 0, so IsConnected still reads false
        // during the call.
        if (m_Host->DeviceConnected(handle, id) == 0) {
            std::lock_guard<std::mutex> guard(m_DeviceMutex);
            m_ConnectedDevices.insert(id);
            return true;
        }
        Log(kLogError, "[XRInput] Error creating device %d", id);
    }
    // Outside the connection lock: Stop removes listeners, whose dispatch
    // may be waiting for that lock.
    if (stopOnFailure != 0 && m_Stopped.load() == 0) Stop();
    return false;
}

// A host refusal leaves the id in the set, whatever `forget` says.
bool InputProvider::DisconnectDevice(uint32_t id, uint8_t forget) {
    std::lock_guard<std::recursive_mutex> connection(m_ConnectionMutex);
    const uint64_t handle = SubsystemHandle();
    if (m_Host == nullptr || handle == 0) return false;
    if (m_Host->DeviceDisconnected(handle, id) != 0) {
        Log(kLogError, "[XRInput] Error disconnecting device %d", id);
        return false;
    }
    if (forget != 0) {
        std::lock_guard<std::mutex> guard(m_DeviceMutex);
        m_ConnectedDevices.erase(id);
    }
    return true;
}

void InputProvider::OnButton(uint32_t event, uint8_t id, uint32_t button) {
    // The id check also bounds the index into the two-element m_MenuState.
    if (event != kButtonReleased || button != kMenuButton || id > 1) return;
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    // Several releases between two updates merge into one pulse: the state goes 1, then 2 at the
    // next update, then 0.
    m_MenuState[id] = 1;
}

// Only controllers 0 and 1 exist: an event for any other id would reach the
// headset's or a hand's device id.
void InputProvider::OnConnection(uint32_t event, uint8_t id) {
    if (id > 1) return;
    if (event == kConnected) {
        ConnectDevice(id, 0);
    } else if (event == kDisconnected) {
        // Forgetting the id lets a later connection event pass the already-connected check.
        DisconnectDevice(id, 1);
    }
}

bool InputProvider::IsConnected(uint32_t id) const {
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    return m_ConnectedDevices.count(id) != 0;
}

std::vector<uint32_t> InputProvider::ConnectedDevices() const {
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    return std::vector<uint32_t>(m_ConnectedDevices.begin(), m_ConnectedDevices.end());
}

uint64_t InputProvider::SubsystemHandle() const {
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    return m_SubsystemHandle;
}

}  // namespace veyra::input
