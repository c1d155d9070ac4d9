// A growable array for block data that is overwritten as a whole each time
// new data arrives: resizing keeps the storage when the new size is not
// larger and never fills new elements, so vendor data is written exactly
// once, by the copy that converts it.
//
// Threads: none of its own; guarded by the owner (the provider's lock).
#pragma once

#include <cstddef>
#include <memory>

namespace veyra::meshing {

template <typename T>
class BlockArray {
public:
    // Sets the size to `size`; contents are unspecified until overwritten.
    // Reallocates only when `size` exceeds the capacity.
    void ResizeForOverwrite(size_t size) {
        if (size > m_Capacity) {
            m_Data.reset(new T[size]);  // default-initialised: no fill
            m_Capacity = size;
        }
        m_Size = size;
    }
    // Empties the array; the storage is kept for the next data.
    void Clear() { m_Size = 0; }

    T* Data() { return m_Data.get(); }
    const T* Data() const { return m_Data.get(); }
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }

private:
    std::unique_ptr<T[]> m_Data;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

}  // namespace veyra::meshing
