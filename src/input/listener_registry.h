// Listeners of one kind of controller event, called in ascending id order.
//
// Threads: any. One recursive lock covers registration, removal and the
// whole of a dispatch: once Remove returns, the removed listener is not
// running and is never called again, so its owner may go. A listener may
// add or remove listeners of the same registry while it runs (same thread);
// it must not wait for another thread that is registering here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace veyra::input {

template <typename... Args>
class ListenerRegistry {
public:
    using Listener = std::function<void(Args...)>;

    // Ids count up from 0 in registration order.
    int32_t Add(Listener listener) {
        auto stored = std::make_shared<const Listener>(std::move(listener));
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        int32_t id = m_NextId++;
        m_Listeners.emplace(id, std::move(stored));
        return id;
    }

    // An id that is not registered changes nothing.
    void Remove(int32_t id) {
        std::shared_ptr<const Listener> removed;  // destroyed after the lock is left
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        auto found = m_Listeners.find(id);
        if (found == m_Listeners.end()) return;
        removed = std::move(found->second);
        m_Listeners.erase(found);
    }

    // Walks by id rather than by iterator, so a listener that changes the
    // registry neither invalidates the walk nor frees itself mid-call.
    void Dispatch(Args... args) const {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        int64_t next = INT32_MIN;
        for (;;) {
            auto it = m_Listeners.lower_bound(static_cast<int32_t>(next));
            if (it == m_Listeners.end()) return;
            next = int64_t{it->first} + 1;
            std::shared_ptr<const Listener> listener = it->second;
            if (*listener) (*listener)(args...);
            if (next > INT32_MAX) return;
        }
    }

    size_t Size() const {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        return m_Listeners.size();
    }

private:
    mutable std::recursive_mutex m_Mutex;
    std::map<int32_t, std::shared_ptr<const Listener>> m_Listeners;
    int32_t m_NextId = 0;
};

}  // namespace veyra::input
