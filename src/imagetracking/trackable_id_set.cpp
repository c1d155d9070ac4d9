/*
 * Empties, exchanges and enlarges the slot table that the header's inline look-ups and inserts
 * probe.
 */
#include "imagetracking/trackable_id_set.h"

#include <utility>

namespace veyra::imagetracking {

void TrackableIdSet::Clear() {
    for (Slot& slot : m_Slots) slot.used = false;
    m_Size = 0;
}

void TrackableIdSet::Swap(TrackableIdSet& other) noexcept {
    m_Slots.swap(other.m_Slots);
    std::swap(m_Size, other.m_Size);
}

void TrackableIdSet::Grow() {
    std::vector<Slot> old(m_Slots.empty() ? 16 : m_Slots.size() * 2, Slot{{0, 0}, 0, false});
    old.swap(m_Slots);
    m_Size = 0;
    for (const Slot& slot : old) {
        // The doubled mask moves ids, so each is placed afresh: hash 17 sat at slot 1 of 16 and
        // probes from slot 17 of 32.
        if (slot.used) Insert(slot.id, slot.hash);
    }
}

}  // namespace veyra::imagetracking
