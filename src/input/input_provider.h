// The "MagicLeap-Input" provider: five devices (controllers 0 and 1, the
// headset 2, hands 3 and 4), the set of devices reported connected to the
// host, and the vendor data refreshed once per update for the state reports.
//
// Threads: the host enters every callback on the thread on which it drives
// its subsystems. The controller listeners run on the vendor's callback
// thread; they write m_MenuState and call ConnectDevice and DisconnectDevice.
// m_ConnectionMutex (recursive) makes each connection change one step with
// the host's answer; m_DeviceMutex guards m_ConnectedDevices, m_MenuState and
// m_SubsystemHandle and is never held while the host is called, so the host
// may call back from DeviceConnected. Neither is held while a listener is
// removed or a source released (a dispatch holds its registry's lock while it
// waits for them). Everything else belongs to the host's thread. m_Stopped
// and m_LastKeyPose are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/host_input_records.h"
#include "core/host_interfaces.h"
#include "input/controller_records.h"
#include "input/hand_tracking_records.h"

namespace veyra::perception {
class HeadTrackingDataSource;
class PerceptionStack;
}  // namespace veyra::perception

namespace veyra::input {

class ControllerDataSource;

enum InputDeviceId : uint32_t {
    kController0 = 0,
    kController1 = 1,
    kHeadset = 2,
    kLeftHand = 3,
    kRightHand = 4,
};

enum Hand : uint32_t { kLeft = 0, kRight = 1 };

class InputProvider {
public:
    explicit InputProvider(HostInput* host);
    virtual ~InputProvider();
    InputProvider(const InputProvider&) = delete;
    InputProvider& operator=(const InputProvider&) = delete;

    // Lifecycle (input/input_provider.cpp).
    bool TryStart(uint64_t handle);
    void Stop();
    bool ConnectDevice(uint32_t id, uint8_t stopOnFailure);
    bool DisconnectDevice(uint32_t id, uint8_t forget);
    // Listener bodies.
    void OnButton(uint32_t event, uint8_t id, uint32_t button);
    void OnConnection(uint32_t event, uint8_t id);

    // Provider callbacks.
    int32_t UpdateFrame(uint32_t type);                                  // input_update.cpp
    int32_t DescribeDevice(uint32_t id, void* def);                      // device_layouts.cpp
    int32_t ReportDeviceState(uint32_t id, uint32_t type, void* state);  // device_state.cpp
    int32_t HandleDeviceCommand(uint32_t code, uint32_t id, void* buffer, uint32_t size);

    // The last key pose of a hand (kNoKeyPose: none), for the gesture code.
    uint32_t LastKeyPose(Hand hand) const {
        return m_LastKeyPose[hand].load(std::memory_order_relaxed);
    }
    bool IsStopped() const { return m_Stopped.load() != 0; }
    bool IsConnected(uint32_t id) const;
    std::vector<uint32_t> ConnectedDevices() const;  // ascending
    uint64_t SubsystemHandle() const;

    std::atomic<uint8_t> m_Stopped{0};
    std::vector<std::string> m_BoneNames;  // reserved up-front: the host keeps pointers into them
    uint64_t m_SubsystemHandle = 0;
    HostInput* const m_Host;
    std::shared_ptr<ControllerDataSource> m_ControllerSource;
    ControllerInputState m_ControllerInput[2]{};
    ControllerTrackingState m_ControllerTracking[2]{};
    HandTrackingData m_HandData{};
    HandStaticData m_HandStaticData{};
    std::shared_ptr<perception::HeadTrackingDataSource> m_HeadSource;
    std::shared_ptr<perception::PerceptionStack> m_PerceptionStack;
    std::set<uint32_t> m_ConnectedDevices;
    uint32_t m_BoneIndex[2][kBonesPerHand]{};
    uint32_t m_BoneParent[2][kBonesPerHand]{};
    uint32_t m_HandDataIndex[2]{kNoBone, kNoBone};
    int32_t m_ButtonListenerId = -1;
    int32_t m_ConnectionListenerId = -1;
    std::atomic<uint32_t> m_LastKeyPose[2]{kNoKeyPose, kNoKeyPose};
    uint32_t m_FrameCounter = 0;
    uint8_t m_HandsConnected = 0;
    uint8_t m_InitialControllerStatePending = 0;
    uint8_t m_OriginUpdatePending = 0;
    uint32_t m_MenuState[2]{};  // 0 idle, 1 released since the last update, 2 pressed this update
    mutable std::mutex m_DeviceMutex;
    std::recursive_mutex m_ConnectionMutex;

private:
    // The steps of UpdateFrame (input_update.cpp), in order.
    void AcquireSnapshot();
    void ConnectInitialControllers();
    void UpdateHands();
    bool UpdateControllers();
    void PulseMenuButtons();
    int32_t ReportControllerState(uint32_t id, const ControllerTrackingState* tracking,
                                  uint32_t type, void* state);
    // The menu button's pulse state of controller `id`, read under the
    // device lock.
    uint32_t MenuState(uint32_t id) const;
    int32_t ReportHeadsetState(uint32_t type, void* state);
    void ReportHeadTracking(void* state);
    void ReportTrackingOriginUpdates();
    int32_t ReportHandState(Hand hand, uint32_t type, void* state);
    void DescribeHeadset(void* def);
    void DescribeController(void* def);
    void DescribeHand(Hand hand, void* def);
};

// The process-wide provider, held: published by the first Initialize,
// retired by Shutdown; empty in between. Any thread.
std::shared_ptr<InputProvider> CurrentInputProvider();
// The current provider's last key pose of a hand; false without a provider
// (or for a hand other than kLeft and kRight). Any thread (the gesture
// code's): the provider is held for the read, so a Shutdown on the host's
// thread cannot free it under the read.
bool TryGetLastKeyPose(Hand hand, uint32_t* keyPose);

}  // namespace veyra::input
