// The touch-pad listener on the controller callback thread and the hand-over
// of its events to the scripting thread.
#include <cstring>

#include "gestures/gesture_state.h"

namespace veyra::gestures {

namespace {

uint32_t TouchpadEventState(uint32_t event) {
    switch (event) {
        case 0: return kGestureEventStart;
        case 1: return kGestureEventContinue;
        case 2: return kGestureEventEnd;
    }
    return kGestureEventNone;
}

uint32_t Word(const uint8_t* record, size_t offset) {
    uint32_t word;
    std::memcpy(&word, record + offset, sizeof word);
    return word;
}

TouchpadGestureEvent MakeTouchpadEvent(uint32_t event, uint8_t controllerId, const void* record) {
    TouchpadGestureEvent built{};
    built.id = GestureId{0, uint64_t{controllerId} + 1};
    built.state = TouchpadEventState(event);
    built.controllerId = controllerId;
    if (record == nullptr) return built;
    const auto* bytes = static_cast<const uint8_t*>(record);
    built.record36 = Word(bytes, 36);
    built.record16 = Word(bytes, 16);
    built.record24 = Word(bytes, 24);
    built.record28 = Word(bytes, 28);
    std::memcpy(built.record0To11, bytes, sizeof built.record0To11);
    built.record32 = Word(bytes, 32);
    built.record20 = Word(bytes, 20);
    built.record12 = Word(bytes, 12);
    return built;
}

}  // namespace

void GestureState::OnTouchpadGesture(uint32_t event, uint8_t controllerId, const void* record) {
    // Built before the lock is taken, so that the lock covers the append only.
    const TouchpadGestureEvent built = MakeTouchpadEvent(event, controllerId, record);
    std::lock_guard<std::mutex> guard(m_EventLock);
    m_PendingTouchpadEvents.push_back(built);
}

// The two arrays trade places rather than the published one being freed, so
// that in steady state neither side allocates; the old published events are
// dropped all the same.
const std::vector<TouchpadGestureEvent>& GestureState::PublishTouchpadEvents() {
    std::lock_guard<std::mutex> guard(m_EventLock);
    m_PublishedTouchpadEvents.swap(m_PendingTouchpadEvents);
    m_PendingTouchpadEvents.clear();
    return m_PublishedTouchpadEvents;
}

}  // namespace veyra::gestures
