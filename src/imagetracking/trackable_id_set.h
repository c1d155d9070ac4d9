// A hash set of trackable ids, open addressing with linear probing over the
// ids' Guid128Hash. Clear keeps the storage, so that rebuilding the set each
// frame allocates nothing once it has grown to the frame's size. A caller
// that knows an id's hash already (HashOf, kept beside the id) passes it in,
// and each slot keeps its id's hash, so that neither a look-up nor growing
// hashes an id again; the slot order is the same either way.
//
// Threads: none of its own; the owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imagetracking/tracked_image_records.h"

namespace veyra::imagetracking {

class TrackableIdSet {
public:
    static size_t HashOf(const TrackableId& id) { return Guid128Hash{}(id); }

    bool Contains(const TrackableId& id) const { return Contains(id, HashOf(id)); }
    bool Contains(const TrackableId& id, size_t hash) const {
        return !m_Slots.empty() && m_Slots[SlotOf(id, hash)].used;
    }
    // False when the id was there already.
    bool Insert(const TrackableId& id) { return Insert(id, HashOf(id)); }
    bool Insert(const TrackableId& id, size_t hash) {
        if ((m_Size + 1) * 2 > m_Slots.size()) Grow();
        Slot& slot = m_Slots[SlotOf(id, hash)];
        if (slot.used) return false;
        slot = Slot{id, hash, true};
        ++m_Size;
        return true;
    }
    void Clear();
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    void Swap(TrackableIdSet& other) noexcept;

    // Calls `visit` with every id, in slot order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const Slot& slot : m_Slots) {
            if (slot.used) visit(slot.id);
        }
    }

private:
    struct Slot {
        TrackableId id;
        size_t hash;
        bool used;
    };

    size_t SlotOf(const TrackableId& id, size_t hash) const {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = hash & mask;
        while (m_Slots[slot].used && !(m_Slots[slot].id == id)) slot = (slot + 1) & mask;
        return slot;
    }
    void Grow();

    std::vector<Slot> m_Slots;  // power-of-two size, at most half used
    size_t m_Size = 0;
};

}  // namespace veyra::imagetracking
