// Counts heap allocations made by the calling thread while a counter is
// alive, through the test executable's replacement of the global operator
// new. Used to assert that a steady-state path allocates nothing.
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
