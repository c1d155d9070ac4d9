/*
 * Replaces the global operator new and delete so that tests can count allocations, make a chosen
 * one fail and see what a block held when it was freed. Each form of new counts first, then throws
 * if a failure is due, then takes memory; each form of delete first offers the block to the watch,
 * then frees it. The three helper classes merely set and read thread-local state, so they see what
 * happens on their own thread.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <cstring>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>

namespace {

// Grows and is never reset; counters and failures work with differences from its current value.
thread_local size_t t_Allocations = 0;

// The copy lives in a fixed array because it is filled inside operator delete, where it must not
// allocate.
struct WatchedBlock {
    const void* block = nullptr;
    size_t size = 0;
    bool freed = false;
    unsigned char bytes[FreedBlockWatch::kMaxSize] = {};
};
thread_local WatchedBlock t_Watched;
thread_local size_t t_FailingAllocation = 0;  // 0: none fails

// Runs after the count has gone up. It disarms itself before throwing, so the allocations made
// while the error is handled succeed.
void FailIfDue() {
    if (t_FailingAllocation != 0 && t_Allocations == t_FailingAllocation) {
        t_FailingAllocation = 0;
        throw std::bad_alloc();
    }
}

void NoteFree(void* block) {
    // Only the first free counts: the allocator may hand the same address out again, and a later
    // free would overwrite the copy.
    if (block == nullptr || block != t_Watched.block || t_Watched.freed) return;
    std::memcpy(t_Watched.bytes, block, t_Watched.size);
    t_Watched.freed = true;
}

void Free(void* block) {
    NoteFree(block);
    std::free(block);
}

void* Allocate(size_t size) {
    ++t_Allocations;
    FailIfDue();
    // malloc(0) may return null, which would look like exhausted memory.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    ++t_Allocations;
    FailIfDue();
    const size_t align = static_cast<size_t>(alignment);
#if defined(_WIN32)
    void* block = _aligned_malloc(size == 0 ? 1 : size, align);
#else
    // Rounds up to a multiple of the alignment, and to a non-zero size: with 16, a size of 0 gives
    // 16, 20 gives 32 and 32 gives 48.
    void* block = std::aligned_alloc(align, (size + align) / align * align);
#endif
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void FreeAligned(void* block) {
    NoteFree(block);
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace

AllocationCounter::AllocationCounter() : m_Start(t_Allocations) {}
AllocationCounter::~AllocationCounter() = default;
size_t AllocationCounter::Count() const { return t_Allocations - m_Start; }

// 1 means the next allocation: at a count of 10 the target is 11, which that allocation reaches.
// With 0 the count has already passed the target, so none fails.
AllocationFailure::AllocationFailure(size_t nth) { t_FailingAllocation = t_Allocations + nth; }
// Disarms a failure that was never reached, so it can't strike later code.
AllocationFailure::~AllocationFailure() { t_FailingAllocation = 0; }

FreedBlockWatch::FreedBlockWatch(const void* block, size_t size) {
    t_Watched = WatchedBlock{};
    // Longer blocks are watched by their first kMaxSize bytes, and Size() reports that shortened
    // length.
    t_Watched.size = size < kMaxSize ? size : kMaxSize;
    t_Watched.block = block;
}
FreedBlockWatch::~FreedBlockWatch() { t_Watched = WatchedBlock{}; }
bool FreedBlockWatch::Freed() const { return t_Watched.freed; }
const unsigned char* FreedBlockWatch::Bytes() const { return t_Watched.bytes; }
size_t FreedBlockWatch::Size() const { return t_Watched.size; }

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
// Aligned blocks need their own path, since memory from _aligned_malloc must go back through
// _aligned_free.
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
