// A hash set of trackable ids, open addressing with linear probing over the
// ids' Guid128Hash. Clear keeps the storage, so that rebuilding the set each
// frame allocates nothing once it has grown to the frame's size.
//
// Threads: none of its own; the owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imagetracking/tracked_image_records.h"

class TrackableIdSet {
public:
    bool Contains(const TrackableId& id) const;
    // False when the id was there already.
    bool Insert(const TrackableId& id);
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
        bool used;
    };

    size_t SlotOf(const TrackableId& id) const;
    void Grow();

    std::vector<Slot> m_Slots;  // power-of-two size, at most half used
    size_t m_Size = 0;
};
