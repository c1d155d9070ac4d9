// UpdateFrame: the per-update refresh of the vendor data that the state
// reports read, the hands following the hand source, and the menu pulse.
//
// Threads: the thread on which the host drives its subsystems. Allocates
// nothing once the devices are connected.
#include "core/host.h"
#include "input/controller_data_source.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_provider.h"
#include "perception/perception_stack.h"

namespace veyra::input {

int32_t InputProvider::UpdateFrame(uint32_t type) {
    if (type != 0) return 0;
    AcquireSnapshot();
    ConnectInitialControllers();
    UpdateHands();
    if (!UpdateControllers()) return 1;
    PulseMenuButtons();
    return 0;
}

// One vendor snapshot per update, numbered by the update, for every pose the
// state reports look up.
void InputProvider::AcquireSnapshot() {
    if (!m_PerceptionStack) return;
    uint32_t frame = m_FrameCounter++;
    if (!perception::TryAcquireSnapshot(m_PerceptionStack, frame)) {
        Log(kLogError, "[XRInput] Failed to acquire snapshot for frame %d!\n", m_FrameCounter);
    }
}

// Controllers that were there before Start send no connection event: the
// first update after Start connects them from the input service's state.
void InputProvider::ConnectInitialControllers() {
    if (m_InitialControllerStatePending == 0) return;
    if (m_ControllerSource) {
        if (!GetInputState(m_ControllerSource, m_ControllerInput)) {
            Log(kLogError, "[XRInput] Failed to retrieve initial controller state");
        }
        for (uint32_t index = 0; index < 2; ++index) {
            if (m_ControllerInput[index].connected != 0) ConnectDevice(index, 0);
        }
    }
    m_InitialControllerStatePending = 0;
}

// The input service's state, and the tracker's while it runs; false, with a
// log line, when either read fails.
bool InputProvider::UpdateControllers() {
    if (!GetInputState(m_ControllerSource, m_ControllerInput)) {
        Log(kLogError, "[XRInput] Error getting input state for controllers");
        return false;
    }
    if (IsTrackerActive(m_ControllerSource) &&
        !GetTrackerState(m_ControllerSource, m_ControllerTracking)) {
        Log(kLogError, "[XRInput] Error getting controller state for controllers");
        return false;
    }
    return true;
}

// A menu release seen since the last update reads pressed for this one
// update.
void InputProvider::PulseMenuButtons() {
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    for (uint32_t& menu : m_MenuState) {
        menu = menu == 1 ? 2 : 0;
    }
}

// The provider never creates the hand source; it follows whoever holds it.
// Hands connect one update before their data is first read.
void InputProvider::UpdateHands() {
    std::shared_ptr<HandTrackingDataSource> hands = FindHandTrackingDataSource();
    if (hands && m_HandsConnected == 0) {
        // Until the next update reads real data the hands read as absent,
        // not as key pose 0 at the origin (nor as the last session's data).
        m_HandData = HandTrackingData{};
        m_HandData.hands[kLeft].keyPose = kNoKeyPose;
        m_HandData.hands[kRight].keyPose = kNoKeyPose;
        ConnectDevice(kLeftHand, 0);
        ConnectDevice(kRightHand, 0);
        m_HandsConnected = 1;
    } else if (hands) {
        if (!hands->GetStaticData(&m_HandStaticData)) {
            Log(kLogError, "[XRInput] failed to get static data for hands!\n");
        } else if (!hands->GetData(&m_HandData)) {
            Log(kLogError, "[XRInput] failed to get data for hands!\n");
        }
    } else if (m_HandsConnected != 0) {
        DisconnectDevice(kLeftHand, 1);
        DisconnectDevice(kRightHand, 1);
        m_HandsConnected = 0;
    }
}

}  // namespace veyra::input
