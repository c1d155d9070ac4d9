// The one live instance of a provider (display, input, meshing) and the
// callback record the host was given for it. Initialize publishes the
// provider, Shutdown retires it, and every callback and export holds it for
// as long as it works on it.
//
// The record lives here, in static storage, for the life of the library: the
// host keeps its address and may call through it after Shutdown, when each
// entry finds no provider and answers with its failure result instead of
// reading freed memory. Its entries are given once, at construction, and never
// written again; Publish and Retire write only its user data.
//
// Threads:
// - Publish and Retire run on the thread on which the host drives its
//   subsystems (the lifecycle callbacks).
// - Hold and IsPublished run on any thread: the host's callback threads, the
//   scripting layer, the vendor's callback threads.
// - m_Mutex guards m_Provider and the record's user data; it is held only to
//   copy or swap the reference, never while a provider works.
// - A held reference keeps its provider alive past Retire; the provider goes
//   with whichever holder lets go last, on that holder's thread. What a held
//   provider may still do once retired is the provider's own business, and
//   so is guarding its state against a Shutdown on another thread.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace veyra {

template <typename Provider, typename Record>
class PublishedProvider {
public:
    // `entries`: the record's callbacks; its user data is left empty.
    constexpr explicit PublishedProvider(const Record& entries) : m_Record(entries), m_Provider() {
        m_Record.userData = nullptr;
    }
    // A provider still published at library unload is left as it is: the
    // host's Shutdown is what tears a provider down, and its destructor would
    // call into vendor libraries and shared objects that may be gone by then.
    ~PublishedProvider() {}
    PublishedProvider(const PublishedProvider&) = delete;
    PublishedProvider& operator=(const PublishedProvider&) = delete;

    // The record to hand to the host: the same address every time.
    Record* CallbackRecord() { return &m_Record; }

    // Publishes `provider` as the live one and makes it the record's user
    // data. Refused (false, nothing changes) for an empty provider or while
    // another is published.
    bool Publish(std::shared_ptr<Provider> provider) {
        if (!provider) return false;
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (m_Provider) return false;
        m_Record.userData = provider.get();
        m_Provider = std::move(provider);
        return true;
    }

    // Takes the live provider away: from here on Hold finds nothing and the
    // record's user data is empty. Returns it (empty when none was
    // published); holders keep theirs.
    std::shared_ptr<Provider> Retire() {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Record.userData = nullptr;
        return std::exchange(m_Provider, nullptr);
    }

    // The live provider, held for the caller: it stays alive while the
    // reference is kept. Empty before the first Publish and after Retire.
    std::shared_ptr<Provider> Hold() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Provider;
    }

    bool IsPublished() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Provider != nullptr;
    }

private:
    mutable std::mutex m_Mutex;
    Record m_Record;
    // In a union so that the destructor above can leave it alone.
    union {
        std::shared_ptr<Provider> m_Provider;
    };
};

}  // namespace veyra
