// A set of image indices as one flag per index and a count: membership and
// insertion are an array access, and clearing keeps the storage. The
// automatic stationary policy keeps its moving images in one.
//
// Threads: none of its own; the owner guards it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace veyra::imagetracking {

class ImageIndexSet {
public:
    bool Contains(uint32_t index) const { return index < m_Flags.size() && m_Flags[index] != 0; }
    // Room for the indices below `count`, so that inserting them never
    // allocates (may throw when out of memory, leaving the set as it was).
    void Reserve(size_t count) {
        if (count > m_Flags.size()) m_Flags.resize(count, 0);
    }
    // May grow the flags (and throw when out of memory, leaving the set as it
    // was); false when the index was there already.
    bool Insert(uint32_t index) {
        if (index >= m_Flags.size()) m_Flags.resize(static_cast<size_t>(index) + 1, 0);
        if (m_Flags[index] != 0) return false;
        m_Flags[index] = 1;
        ++m_Size;
        return true;
    }
    void Clear() {
        std::fill(m_Flags.begin(), m_Flags.end(), uint8_t{0});
        m_Size = 0;
    }
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }

    // A copy, for tests and the demo.
    std::unordered_set<uint32_t> ToSet() const {
        std::unordered_set<uint32_t> set;
        for (size_t i = 0; i < m_Flags.size(); ++i) {
            if (m_Flags[i] != 0) set.insert(static_cast<uint32_t>(i));
        }
        return set;
    }

private:
    std::vector<uint8_t> m_Flags;
    size_t m_Size = 0;
};

}  // namespace veyra::imagetracking
