#include "gestures/gesture_state.h"

#include "input/controller_data_source.h"
#include "input/hand_tracking_data_source.h"

namespace veyra::gestures {

GestureState::~GestureState() {
    DisableControllerGestures();
    m_HandSource.reset();
}

void GestureState::Stop() {
    DisableControllerGestures();
    m_HandSource.reset();
    m_Started = 0;
}

void GestureState::SetControllerGesturesEnabled(bool enabled) {
    if (enabled) {
        EnableControllerGestures();
    } else {
        DisableControllerGestures();
    }
}

void GestureState::SetHandGesturesEnabled(bool enabled) {
    if (!enabled) {
        m_HandSource.reset();
    } else if (!m_HandSource) {
        // Creates the vendor tracker, which runs with the configuration in force.
        m_HandSource = input::AcquireHandTrackingDataSource();
    }
}

bool GestureState::IsControllerGesturesEnabled() const {
    return m_Started != 0 && m_ControllerSource != nullptr;
}

bool GestureState::IsHandGesturesEnabled() const {
    return m_Started != 0 && m_HandSource != nullptr;
}

void GestureState::EnableControllerGestures() {
    if (m_ControllerSource) return;
    // An empty source is stored too: gestures then read as disabled.
    std::shared_ptr<input::ControllerDataSource> source = input::AcquireControllerDataSource();
    // Registered before the source is kept, so that a registration that
    // runs out of memory leaves gestures disabled, not on without a listener.
    if (source) {
        m_GestureListenerId = input::AddGestureListener(
            source, [this](uint32_t event, uint8_t id, const void* record) {
                OnTouchpadGesture(event, id, record);
            });
    }
    m_ControllerSource = std::move(source);
}

// Once input::RemoveGestureListener returns the listener is not running and never
// runs again, so the state may go after it.
void GestureState::DisableControllerGestures() {
    if (!m_ControllerSource) return;
    input::RemoveGestureListener(m_ControllerSource, m_GestureListenerId);
    m_GestureListenerId = -1;
    m_ControllerSource.reset();
}

}  // namespace veyra::gestures
