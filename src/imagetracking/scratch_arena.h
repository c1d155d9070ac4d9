// The process-wide allocator of the per-frame image-tracking change lists
// (core/entry/process_objects.cpp): one fixed buffer reclaimed from the top like a
// stack, with the aligned heap for whatever does not fit.
//
// Threads: none of its own and no lock; only the thread that acquires and
// releases the change lists uses g_ScratchArena.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veyra::imagetracking {

class ScratchArena {
public:
    static constexpr size_t kCapacity = 10240;
    static constexpr size_t kHeaderSize = 16;

    ScratchArena() = default;
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    // An address aligned to `alignment` (a power of two; 0 counts as 1) with
    // room for `size` bytes; null only when the heap fallback fails.
    void* Allocate(size_t alignment, size_t size) noexcept;
    // Releases an address from Allocate; null is ignored.
    void Free(void* address) noexcept;

    bool Empty() const { return m_Top == nullptr; }
    const void* Top() const { return m_Top; }
    const unsigned char* BufferStart() const { return m_Buffer; }
    bool Contains(const void* address) const;

private:
    // The 16 bytes below each block on the stack.
    struct BlockHeader {
        unsigned char* previous;  // the top when the block was made
        uint32_t sizeTimesTwo;    // bit 0: freed
        uint32_t unused;
    };
    static_assert(sizeof(BlockHeader) == kHeaderSize);
    static_assert(offsetof(BlockHeader, sizeTimesTwo) == 8);

    static BlockHeader* HeaderOf(void* block);

    alignas(16) unsigned char m_Buffer[kCapacity];
    unsigned char* m_Top = nullptr;
};

extern ScratchArena g_ScratchArena;

// The steps of allocation and release on the process-wide arena.
inline void* ArenaAllocate(size_t alignment, size_t size) noexcept {
    return g_ScratchArena.Allocate(alignment, size);
}
inline void ArenaFree(void* address) noexcept { g_ScratchArena.Free(address); }

}  // namespace veyra::imagetracking
