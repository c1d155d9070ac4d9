// The meshing provider's lock as a pass, AcquireMesh and the confidence
// export take it. The mutex is not recursive, and handlers and host calls
// run while it is held: a thread that holds it already and calls back in is
// refused instead of deadlocking.
//
// Threads: any; what is held is recorded per thread.
#pragma once

#include <mutex>

namespace veyra::meshing {

class ProviderLock {
public:
    explicit ProviderLock(std::mutex& mutex);
    ~ProviderLock();
    ProviderLock(const ProviderLock&) = delete;
    ProviderLock& operator=(const ProviderLock&) = delete;

    // False when the calling thread held the lock already: nothing is locked
    // and the caller must refuse.
    bool Acquired() const { return m_Acquired; }

private:
    std::mutex& m_Mutex;
    const std::mutex* m_Previous;
    bool m_Acquired;
};

}  // namespace veyra::meshing
