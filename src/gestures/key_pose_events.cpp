// Key-pose gesture events from the input provider's last key pose per hand.
#include "gestures/gesture_state.h"
#include "input/input_provider.h"

namespace veyra::gestures {

namespace {

// Odd second halves, shared by both hands. Should the first of the two
// increments wrap, the advance stops there.
void AdvanceGestureId(GestureId& id) {
    if (++id.second == 0) return;
    ++id.second;
}

}  // namespace

// Storage stays allocated. Room for both hands' pairs is made first, so that
// running out of memory cannot stop a hand between its two events, with the
// identifiers advanced and the pose not recorded.
const std::vector<KeyPoseGestureEvent>& GestureState::CollectKeyPoseEvents(KeyPoseReader read) {
    m_KeyPoseEvents.reserve(4);
    m_KeyPoseEvents.clear();
    CollectKeyPoseChange(read, input::kLeft);
    CollectKeyPoseChange(read, input::kRight);
    return m_KeyPoseEvents;
}

// A hand whose key pose changed since the last call ends its held gesture
// and starts one under the next identifier. While stopped a hand reads as
// showing no key pose; without an input provider it is left as it was.
void GestureState::CollectKeyPoseChange(KeyPoseReader read, uint32_t hand) {
    uint32_t lastKeyPose = kNoKeyPose;
    if (!read(hand, &lastKeyPose)) return;
    const uint32_t keyPose = m_Started != 0 ? lastKeyPose : kNoKeyPose;
    if (keyPose == m_PreviousKeyPose[hand]) return;
    m_KeyPoseEvents.push_back(KeyPoseGestureEvent{m_CurrentGestureId[hand],
                                                  kGestureEventEnd,
                                                  m_PreviousKeyPose[hand],
                                                  static_cast<int32_t>(hand),
                                                  {}});
    m_CurrentGestureId[hand] = m_NextGestureId;
    AdvanceGestureId(m_NextGestureId);
    m_KeyPoseEvents.push_back(KeyPoseGestureEvent{
        m_CurrentGestureId[hand], kGestureEventStart, keyPose, static_cast<int32_t>(hand), {}});
    m_PreviousKeyPose[hand] = keyPose;
}

}  // namespace veyra::gestures
