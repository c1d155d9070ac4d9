#include "imagetracking/trackable_id_set.h"

#include <utility>

size_t TrackableIdSet::SlotOf(const TrackableId& id) const {
    const size_t mask = m_Slots.size() - 1;
    size_t slot = Guid128Hash{}(id)&mask;
    while (m_Slots[slot].used && !(m_Slots[slot].id == id)) slot = (slot + 1) & mask;
    return slot;
}

bool TrackableIdSet::Contains(const TrackableId& id) const {
    return !m_Slots.empty() && m_Slots[SlotOf(id)].used;
}

bool TrackableIdSet::Insert(const TrackableId& id) {
    if ((m_Size + 1) * 2 > m_Slots.size()) Grow();
    Slot& slot = m_Slots[SlotOf(id)];
    if (slot.used) return false;
    slot = Slot{id, true};
    ++m_Size;
    return true;
}

void TrackableIdSet::Clear() {
    for (Slot& slot : m_Slots) slot.used = false;
    m_Size = 0;
}

void TrackableIdSet::Swap(TrackableIdSet& other) noexcept {
    m_Slots.swap(other.m_Slots);
    std::swap(m_Size, other.m_Size);
}

void TrackableIdSet::Grow() {
    std::vector<Slot> old(m_Slots.empty() ? 16 : m_Slots.size() * 2, Slot{{0, 0}, false});
    old.swap(m_Slots);
    m_Size = 0;
    for (const Slot& slot : old) {
        if (slot.used) Insert(slot.id);
    }
}
