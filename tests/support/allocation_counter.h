// Counts heap allocations made by the calling thread while a counter is
// alive, through the test executable's replacement of the global operator
// new. Used to assert that a steady-state path allocates nothing. The same
// replacement lets a test see a block's last bytes as it is freed.
#pragma once

#include <cstddef>

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    size_t Count() const;

private:
    size_t m_Start;
};

// While alive, copies the first `size` bytes (at most kMaxSize) of `block`
// at the moment the calling thread frees it, for a test of what an owner
// leaves behind in memory it gives up.
class FreedBlockWatch {
public:
    static constexpr size_t kMaxSize = 256;

    FreedBlockWatch(const void* block, size_t size);
    ~FreedBlockWatch();
    FreedBlockWatch(const FreedBlockWatch&) = delete;
    FreedBlockWatch& operator=(const FreedBlockWatch&) = delete;

    bool Freed() const;
    // The bytes as they were when freed; meaningful once Freed().
    const unsigned char* Bytes() const;
    size_t Size() const;
};

// While alive, the `nth` heap allocation made by the calling thread from now
// on (1: the next one) fails as when memory runs out: it throws
// std::bad_alloc, or gives null through a nothrow form.
class AllocationFailure {
public:
    explicit AllocationFailure(size_t nth);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};
