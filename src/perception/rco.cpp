/*
 * Finds each object's count and destructor by stepping back 16 bytes from the address handed out.
 * rco_create sets the starting count, retain and release move it, and the release that finds 1
 * destroys and frees.
 */
#include "perception/rco.h"

#include <atomic>
#include <limits>
#include <new>

namespace veyra::perception {

namespace {

struct RcoHeader {
    std::atomic<int64_t> count;
    RcoDestructor destructor;
};
static_assert(sizeof(RcoHeader) == 16);
static_assert(offsetof(RcoHeader, count) == 0 && offsetof(RcoHeader, destructor) == 8);
static_assert(std::atomic<int64_t>::is_always_lock_free);

constexpr std::align_val_t kRcoAlignment{16};

RcoHeader* HeaderOf(void* object) {
    return reinterpret_cast<RcoHeader*>(static_cast<unsigned char*>(object) - sizeof(RcoHeader));
}

}  // namespace

void* rco_create(size_t size, int32_t initialCount, RcoDestructor destructor) {
    // Without this test size + 16 could wrap: a size of SIZE_MAX - 15 would ask for 0 bytes.
    if (size > std::numeric_limits<size_t>::max() - sizeof(RcoHeader)) return nullptr;
    void* block = ::operator new(size + sizeof(RcoHeader), kRcoAlignment, std::nothrow);
    if (block == nullptr) return nullptr;
    new (block) RcoHeader{{int64_t{initialCount}}, destructor};
    return static_cast<unsigned char*>(block) + sizeof(RcoHeader);
}

int32_t rco_retain(void* object) {
    return static_cast<int32_t>(HeaderOf(object)->count.fetch_add(1, std::memory_order_relaxed) +
                                1);
}

int32_t rco_release(void* object) {
    RcoHeader* header = HeaderOf(object);
    // The acquire-release order makes what other threads wrote before their releases visible to
    // the destructor.
    const int64_t previous = header->count.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1) {
        if (header->destructor != nullptr) header->destructor(object);
        header->~RcoHeader();
        ::operator delete(header, kRcoAlignment);
    }
    // Computed from the value the decrement returned, because the header may already be freed
    // here.
    return static_cast<int32_t>(previous - 1);
}

int64_t rco_retain_count(void* object) {
    return HeaderOf(object)->count.load(std::memory_order_acquire);
}

}  // namespace veyra::perception
