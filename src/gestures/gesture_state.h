// The process-wide gesture state (core/entry/process_objects.cpp): the switches of
// the two gesture sources, the key-pose events rebuilt per call, and the
// touch-pad events the controller source delivers.
//
// Threads: the scripting layer's thread enters every method except
// OnTouchpadGesture, which the vendor's controller callback thread enters
// through the controller source's gesture registry. m_EventLock guards the
// two touch-pad arrays and nothing else; everything else belongs to the
// scripting thread. The key-pose events are built from the input provider's
// last key poses, which are atomic.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gestures/gesture_records.h"
#include "input/hand_tracking_records.h"

namespace veyra::input {
class ControllerDataSource;
class HandTrackingDataSource;
}  // namespace veyra::input

namespace veyra::gestures {

class GestureState {
public:
    GestureState() = default;
    // Removes the listener and drops the controller source, then the hand
    // source; the arrays and the lock go last.
    virtual ~GestureState();
    GestureState(const GestureState&) = delete;
    GestureState& operator=(const GestureState&) = delete;

    void Start() { m_Started = 1; }
    // Disables both sources; key poses, identifiers and pending events stay.
    void Stop();
    void SetControllerGesturesEnabled(bool enabled);
    void SetHandGesturesEnabled(bool enabled);
    bool IsControllerGesturesEnabled() const;
    bool IsHandGesturesEnabled() const;

    // Reads a hand's (0 left, 1 right) last key pose; false without an input
    // provider. The exports pass the input provider's TryGetLastKeyPose, which
    // is safe against a Shutdown on another thread.
    using KeyPoseReader = bool (*)(uint32_t hand, uint32_t* keyPose);
    // Rebuilds m_KeyPoseEvents from the last key poses `read` gives (none
    // without a provider); the array stays valid until the next call.
    const std::vector<KeyPoseGestureEvent>& CollectKeyPoseEvents(KeyPoseReader read);
    // Publishes the events received since the last call; the array stays
    // valid until the next call.
    const std::vector<TouchpadGestureEvent>& PublishTouchpadEvents();
    // The touch-pad listener: vendor event 0, 1 or 2 of a controller, with
    // the vendor record (null gives an event with an empty payload).
    void OnTouchpadGesture(uint32_t event, uint8_t controllerId, const void* record);

    uint8_t m_Started = 0;
    std::vector<KeyPoseGestureEvent> m_KeyPoseEvents;
    std::mutex m_EventLock;
    std::vector<TouchpadGestureEvent> m_PublishedTouchpadEvents;  // guarded by m_EventLock
    std::vector<TouchpadGestureEvent> m_PendingTouchpadEvents;    // guarded by m_EventLock
    uint32_t m_PreviousKeyPose[2]{kNoKeyPose, kNoKeyPose};        // left, right
    GestureId m_NextGestureId{0, 1};
    GestureId m_CurrentGestureId[2]{};
    std::shared_ptr<input::HandTrackingDataSource> m_HandSource;
    int32_t m_GestureListenerId = -1;
    std::shared_ptr<input::ControllerDataSource> m_ControllerSource;

private:
    void EnableControllerGestures();
    void DisableControllerGestures();
    // One hand's end and start events when its key pose changed.
    void CollectKeyPoseChange(KeyPoseReader read, uint32_t hand);
};

extern GestureState g_GestureState;

}  // namespace veyra::gestures
