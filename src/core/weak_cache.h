// The process-wide weak reference through which the next user of a shared
// object finds the live instance instead of building a second one.
//
// Threads: any. One mutex per cache serialises look-up and creation, so two
// threads that find the cache expired at the same moment build one object
// and both leave holding it. Creation may acquire other caches (a data source
// acquires perception, which acquires API tables); it must never acquire its
// own.
#pragma once

#include <memory>
#include <mutex>

namespace veyra {

template <typename T>
class WeakCache {
public:
    // The live instance, or empty.
    std::shared_ptr<T> Find() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Object.lock();
    }

    // The live instance, or the one `create` returns (a std::shared_ptr<T>,
    // possibly empty). Only a non-empty result is cached; an empty one leaves
    // the cache as it was.
    template <typename Create>
    std::shared_ptr<T> FindOrCreate(Create&& create) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (std::shared_ptr<T> live = m_Object.lock()) return live;
        std::shared_ptr<T> created = create();
        if (created) m_Object = created;
        return created;
    }

private:
    mutable std::mutex m_Mutex;
    std::weak_ptr<T> m_Object;
};

}  // namespace veyra
