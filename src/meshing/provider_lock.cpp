/*
 * Compares the requested mutex with a thread-local pointer to the one this thread locked last;
 * nested locks unwind in reverse order, each restoring its predecessor.
 */
#include "meshing/provider_lock.h"

namespace veyra::meshing {

namespace {

thread_local const std::mutex* t_Held = nullptr;

}  // namespace

ProviderLock::ProviderLock(std::mutex& mutex)
    : m_Mutex(mutex), m_Previous(t_Held), m_Acquired(t_Held != &mutex) {
    if (!m_Acquired) return;
    m_Mutex.lock();
    t_Held = &m_Mutex;
}

ProviderLock::~ProviderLock() {
    if (!m_Acquired) return;
    t_Held = m_Previous;
    m_Mutex.unlock();
}

}  // namespace veyra::meshing
