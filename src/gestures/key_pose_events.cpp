// Key-pose gesture events from the input provider's last key pose per hand.
#include "gestures/gesture_state.h"
#include "input/input_provider.h"

namespace {

// Odd second halves, shared by both hands. Should the first of the two
// increments wrap, the advance stops there.
void AdvanceGestureId(GestureId& id) {
    if (++id.second == 0) return;
    ++id.second;
}

}  // namespace

const std::vector<KeyPoseGestureEvent>& GestureState::CollectKeyPoseEvents(KeyPoseReader read) {
    // 1. Storage stays allocated. Room for both hands' pairs is made first,
    // so that running out of memory cannot stop a step between its two
    // events, with the identifiers advanced and the pose not recorded.
    m_KeyPoseEvents.reserve(4);
    m_KeyPoseEvents.clear();
    // 2.
    KeyPoseStep(read, kLeft);
    KeyPoseStep(read, kRight);
    return m_KeyPoseEvents;
}

void GestureState::KeyPoseStep(KeyPoseReader read, uint32_t hand) {
    // 1.
    uint32_t lastKeyPose = kNoKeyPose;
    if (!read(hand, &lastKeyPose)) return;
    // 2.
    const uint32_t keyPose = m_Started != 0 ? lastKeyPose : kNoKeyPose;
    // 3.
    if (keyPose == m_PreviousKeyPose[hand]) return;
    // 4. The held gesture ends.
    m_KeyPoseEvents.push_back(KeyPoseGestureEvent{m_CurrentGestureId[hand],
                                                  kGestureEventEnd,
                                                  m_PreviousKeyPose[hand],
                                                  static_cast<int32_t>(hand),
                                                  {}});
    // 5.
    m_CurrentGestureId[hand] = m_NextGestureId;
    AdvanceGestureId(m_NextGestureId);
    // 6. The new one starts.
    m_KeyPoseEvents.push_back(KeyPoseGestureEvent{
        m_CurrentGestureId[hand], kGestureEventStart, keyPose, static_cast<int32_t>(hand), {}});
    // 7.
    m_PreviousKeyPose[hand] = keyPose;
}
