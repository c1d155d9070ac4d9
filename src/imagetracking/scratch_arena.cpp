#include "imagetracking/scratch_arena.h"

#include <cstring>
#include <limits>
#include <new>

namespace veyra::imagetracking {

namespace {

// A heap block keeps its own header below the address handed out, so that
// Free knows the base and alignment to release it with.
struct HeapHeader {
    void* base;
    size_t alignment;
};
static_assert(sizeof(HeapHeader) == ScratchArena::kHeaderSize);

size_t RoundUp(size_t value, size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

void* AllocateFromHeap(size_t alignment, size_t size) noexcept {
    const size_t room = RoundUp(sizeof(HeapHeader), alignment);
    if (size > std::numeric_limits<size_t>::max() - room) return nullptr;
    const size_t heapAlignment = alignment < alignof(HeapHeader) ? alignof(HeapHeader) : alignment;
    void* base = ::operator new (room + size, std::align_val_t{heapAlignment}, std::nothrow);
    if (base == nullptr) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(base) + room;
    const HeapHeader header{base, heapAlignment};
    std::memcpy(block - sizeof header, &header, sizeof header);
    return block;
}

void FreeToHeap(void* address) noexcept {
    HeapHeader header;
    std::memcpy(&header, static_cast<unsigned char*>(address) - sizeof header, sizeof header);
    ::operator delete (header.base, std::align_val_t{header.alignment});
}

}  // namespace

ScratchArena::BlockHeader* ScratchArena::HeaderOf(void* block) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - kHeaderSize);
}

bool ScratchArena::Contains(const void* address) const {
    const auto at = reinterpret_cast<uintptr_t>(address);
    const auto begin = reinterpret_cast<uintptr_t>(m_Buffer);
    return at >= begin && at < begin + kCapacity;
}

void* ScratchArena::Allocate(size_t alignment, size_t size) noexcept {
    if (alignment == 0) alignment = 1;
    // Header room and the whole need, both multiples of the alignment.
    const size_t headerRoom = RoundUp(kHeaderSize, alignment);
    if (size <= (std::numeric_limits<uint32_t>::max() >> 1) && size <= kCapacity) {
        const size_t need = RoundUp(headerRoom + size, alignment);
        // The first free byte, then the first aligned address from there.
        const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Buffer);
        const uintptr_t end = begin + kCapacity;
        uintptr_t free = begin;
        if (m_Top != nullptr) {
            free = reinterpret_cast<uintptr_t>(m_Top) + (HeaderOf(m_Top)->sizeTimesTwo >> 1);
        }
        const uintptr_t start = RoundUp(free, alignment);
        // On the stack when it fits.
        if (start >= begin && start < end && end - start >= need) {
            unsigned char* block = m_Buffer + (start - begin) + headerRoom;
            *HeaderOf(block) = BlockHeader{m_Top, static_cast<uint32_t>(size * 2), 0};
            m_Top = block;
            return block;
        }
    }
    // The heap otherwise.
    return AllocateFromHeap(alignment, size);
}

void ScratchArena::Free(void* address) noexcept {
    if (address == nullptr) return;
    // The top block: pop it and every freed block below it.
    if (address == m_Top) {
        HeaderOf(m_Top)->sizeTimesTwo |= 1u;
        while (m_Top != nullptr && (HeaderOf(m_Top)->sizeTimesTwo & 1u) != 0) {
            m_Top = HeaderOf(m_Top)->previous;
        }
        return;
    }
    // A block lower on the stack: marked; reclaimed with the blocks above.
    if (Contains(address)) {
        HeaderOf(address)->sizeTimesTwo |= 1u;
        return;
    }
    // A heap block.
    FreeToHeap(address);
}

}  // namespace veyra::imagetracking
