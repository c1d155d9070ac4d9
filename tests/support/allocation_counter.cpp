/*
 * Replaces the global allocation operators so that tests can observe and disturb the heap use of
 * their own thread. The forms of operator new go through TryAllocate or TryAllocateAligned, which
 * count the request and may refuse it; the forms of operator delete go through Free or
 * FreeAligned, which may first save the bytes of a watched block. The three classes hold almost
 * nothing themselves: they read and set thread-local variables, so a free on another thread goes
 * unnoticed, and a second watch or failure on the same thread replaces the first.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <cstring>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>

namespace {

// A running total that is not reset. Each counter subtracts its own starting value, so counters
// can nest without disturbing one another.
thread_local size_t t_Allocations = 0;

struct WatchedBlock {
    const void* block = nullptr;
    size_t size = 0;
    bool freed = false;
    // A fixed array, because it is filled from inside operator delete, where a heap container
    // would allocate and change the count.
    unsigned char bytes[FreedBlockWatch::kMaxSize] = {};
};
thread_local WatchedBlock t_Watched;
thread_local size_t t_FailingAllocation = 0;  // 0: none fails

// Counts an allocation; true when it is the one due to fail.
bool CountAndCheckFailure() {
    ++t_Allocations;
    // The target is an absolute total: with 10 allocations so far and nth 1 it is 11, so the next
    // call raises the total to 11 and fails.
    if (t_FailingAllocation == 0 || t_Allocations != t_FailingAllocation) return false;
    // Disarmed after one hit, so allocations made while handling the failure succeed.
    t_FailingAllocation = 0;
    return true;
}

void NoteFree(void* block) {
    // Only the first free counts. The allocator may hand the same address out again, and a later
    // free of it must not overwrite the saved bytes.
    if (block == nullptr || block != t_Watched.block || t_Watched.freed) return;
    // Must run before the memory is released, and reads t_Watched.size bytes, so the watched size
    // must not exceed the block's.
    std::memcpy(t_Watched.bytes, block, t_Watched.size);
    t_Watched.freed = true;
}

// The nothrow forms return what these return; the others throw on null.
void* TryAllocate(size_t size) {
    if (CountAndCheckFailure()) return nullptr;
    // malloc(0) may return null, which OrThrow would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* TryAllocateAligned(size_t size, std::align_val_t alignment) {
    if (CountAndCheckFailure()) return nullptr;
    const size_t align = static_cast<size_t>(alignment);
#if defined(_WIN32)
    return _aligned_malloc(size == 0 ? 1 : size, align);
#else
    // aligned_alloc is given a multiple of the alignment, and never zero: with align 64, size 0
    // becomes 64, size 65 becomes 128, and an exact 64 also becomes 128.
    return std::aligned_alloc(align, (size + align) / align * align);
#endif
}

void* OrThrow(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Free(void* block) {
    NoteFree(block);
    std::free(block);
}

void FreeAligned(void* block) {
    NoteFree(block);
#if defined(_WIN32)
    // Memory from _aligned_malloc must go back through _aligned_free, hence the separate path for
    // the aligned forms.
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace

AllocationCounter::AllocationCounter() : m_Start(t_Allocations) {}
AllocationCounter::~AllocationCounter() = default;
size_t AllocationCounter::Count() const { return t_Allocations - m_Start; }

AllocationFailure::AllocationFailure(size_t nth) { t_FailingAllocation = t_Allocations + nth; }
AllocationFailure::~AllocationFailure() { t_FailingAllocation = 0; }

FreedBlockWatch::FreedBlockWatch(const void* block, size_t size) {
    t_Watched = WatchedBlock{};
    // A size of 300 is cut to 256, and Size() then reports 256.
    t_Watched.size = size < kMaxSize ? size : kMaxSize;
    t_Watched.block = block;
}
FreedBlockWatch::~FreedBlockWatch() { t_Watched = WatchedBlock{}; }
bool FreedBlockWatch::Freed() const { return t_Watched.freed; }
const unsigned char* FreedBlockWatch::Bytes() const { return t_Watched.bytes; }
size_t FreedBlockWatch::Size() const { return t_Watched.size; }

// Every replaceable form, so that no allocation escapes the count and no
// block is freed by a form other than the one that made it (the nothrow
// forms of a runtime that replaces the rest, such as a sanitizer's, would
// otherwise pair its allocation with std::free here).
void* operator new(size_t size) { return OrThrow(TryAllocate(size)); }
void* operator new[](size_t size) { return OrThrow(TryAllocate(size)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new(size_t size, std::align_val_t alignment) {
    return OrThrow(TryAllocateAligned(size, alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return OrThrow(TryAllocateAligned(size, alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeAligned(block);
}
