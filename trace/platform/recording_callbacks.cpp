// The recording platform's stand-ins for the plug-in's controller
// callbacks: the input service calls them on its own thread; each writes the
// callback, named "device", and passes it on to the plug-in's.
#include <mutex>

#include "platform_thunks.h"

namespace veyratrace::platform {

namespace {

struct Registration {
    bool used = false;
    PlatformHandle input = kInvalidPlatformHandle;
    ControllerCallbacks plugin{};  // the plug-in's entries
    void* user = nullptr;          // the plug-in's user pointer
    ControllerCallbacks stand{};   // ours, set where the plug-in's are
};

constexpr size_t kRegistrations = 8;
std::mutex g_Mutex;
// A fixed array, so a slot's address stays valid as a user pointer even after its registration is
// dropped.
Registration g_Registrations[kRegistrations];  // guarded by g_Mutex

// Returns a copy so that the lock is released before the plug-in's callback runs. The mutex is not
// recursive: a plug-in that sets or destroys callbacks from inside one would otherwise deadlock.
// After a drop the copy is empty and nothing is passed on.
Registration Copy(void* user) {
    const std::lock_guard<std::mutex> guard(g_Mutex);
    return *static_cast<Registration*>(user);
}

template <uint32_t Entry>
void Gesture(uint8_t id, const void* gesture, void* user) {
    const Registration registration = Copy(user);
    veyratrace_name_thread("device");
    // Goes to the core before the plug-in's entry runs, so platform calls made inside that entry
    // come after it.
    veyratrace_callback(Entry, registration.input, id, 0, gesture);
    const auto* entries = &registration.plugin.OnGestureStart;
    if (entries[Entry] != nullptr) entries[Entry](id, gesture, registration.user);
}

template <uint32_t Entry>
void Button(uint8_t id, uint32_t button, void* user) {
    const Registration registration = Copy(user);
    veyratrace_name_thread("device");
    veyratrace_callback(Entry, registration.input, id, button, nullptr);
    const auto entry =
        Entry == 3 ? registration.plugin.OnButtonDown : registration.plugin.OnButtonUp;
    if (entry != nullptr) entry(id, button, registration.user);
}

template <uint32_t Entry>
void Connection(uint8_t id, void* user) {
    const Registration registration = Copy(user);
    veyratrace_name_thread("device");
    veyratrace_callback(Entry, registration.input, id, 0, nullptr);
    const auto entry =
        Entry == 5 ? registration.plugin.OnConnect : registration.plugin.OnDisconnect;
    if (entry != nullptr) entry(id, registration.user);
}

}  // namespace

const ControllerCallbacks* WrapControllerCallbacks(PlatformHandle input,
                                                   const ControllerCallbacks* callbacks,
                                                   void** user) {
    if (callbacks == nullptr) {
        // Must come before the lock below, as the drop takes the same mutex.
        DropControllerCallbacks(input);
        return nullptr;
    }
    const std::lock_guard<std::mutex> guard(g_Mutex);
    Registration* slot = nullptr;
    for (Registration& registration : g_Registrations) {
        if (registration.used && registration.input == input) slot = &registration;
    }
    // A separate pass, so a free slot never wins over the input's own. With slot 0 free and this
    // input in slot 1, a single pass could take slot 0 and register the input twice.
    for (Registration& registration : g_Registrations) {
        if (slot == nullptr && !registration.used) slot = &registration;
    }
    if (slot == nullptr) return callbacks;  // more services than kept: passed on unrecorded
    slot->used = true;
    slot->input = input;
    slot->plugin = *callbacks;
    slot->user = *user;
    const ControllerCallbacks& p = *callbacks;
    // An entry the plug-in left null stays null here, so the service sees the same set of
    // callbacks. The template number is the entry number the core is given.
    slot->stand = ControllerCallbacks{
        p.OnGestureStart ? Gesture<0> : nullptr,  p.OnGestureContinue ? Gesture<1> : nullptr,
        p.OnGestureEnd ? Gesture<2> : nullptr,    p.OnButtonDown ? Button<3> : nullptr,
        p.OnButtonUp ? Button<4> : nullptr,       p.OnConnect ? Connection<5> : nullptr,
        p.OnDisconnect ? Connection<6> : nullptr,
    };
    *user = slot;
    return &slot->stand;
}

// Call runs this after the library's destroy function returns, so callbacks arriving during
// destruction still reach the plug-in. An input with no slot changes nothing.
void DropControllerCallbacks(PlatformHandle input) {
    const std::lock_guard<std::mutex> guard(g_Mutex);
    for (Registration& registration : g_Registrations) {
        if (registration.used && registration.input == input) registration = Registration{};
    }
}

}  // namespace veyratrace::platform
