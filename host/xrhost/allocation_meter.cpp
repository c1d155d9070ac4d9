/*
 * Replaces the global allocation operators so that allocations are counted per thread. The forms
 * of operator new add one to the calling thread's count and then go to malloc or to the platform's
 * aligned allocator; the deletes leave the count alone, so it is a running total and not the
 * number of live blocks. Plain and aligned blocks come from different allocators on Windows, so
 * each delete form must free with the counterpart of its new form. To measure a stretch of code,
 * read ThreadAllocations before and after it on the same thread.
 */
#include "allocation_meter.h"

#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>

namespace {

// The constant initializer needs no code at thread start, so even a thread's first allocation can
// count itself.
thread_local uint64_t t_Allocations = 0;

void* Allocate(size_t size) {
    ++t_Allocations;
    // malloc may return null for zero bytes, which would look like a failure here, so one byte is
    // asked for.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* TryAllocateAligned(size_t size, std::align_val_t alignment) {
    ++t_Allocations;
    const size_t align = static_cast<size_t>(alignment);
#if defined(_WIN32)
    return _aligned_malloc(size == 0 ? 1 : size, align);
#else
    // Rounds up to a multiple of the alignment that is larger than size, so zero bytes still ask
    // for a block. With alignment 64, sizes 0, 64 and 100 become 64, 128 and 128.
    return std::aligned_alloc(align, (size + align) / align * align);
#endif
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    // The count is raised in this call, so it is not raised here again.
    void* block = TryAllocateAligned(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void FreeAligned(void* block) {
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace

uint64_t ThreadAllocations() { return t_Allocations; }

bool PluginAllocationsCounted() {
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++t_Allocations;
    // Calls malloc directly because Allocate throws on failure, and an exception leaving a
    // noexcept function ends the program.
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    ++t_Allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
// The aligned nothrow forms too: a runtime that replaces the others (a
// sanitizer's) would otherwise pair its allocation with the frees here.
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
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
