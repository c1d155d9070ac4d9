// The lifecycle callbacks and the process-wide provider with the callback
// record the host receives (a PublishedProvider). Start, Stop and Shutdown
// work on the published provider, not on their user data; so do the
// provider callbacks, which hold it while they run and refuse once it is
// retired.
//
// Threads: the lifecycle callbacks run on the thread on which the host drives
// its subsystems; the provider callbacks on the host's threads, also from
// inside DeviceConnected on the vendor's callback thread.
#include "input/input_lifecycle.h"

#include <memory>
#include <utility>

#include "core/boundary.h"
#include "core/host_input_records.h"
#include "core/published_provider.h"
#include "input/input_provider.h"

namespace veyra::input {

namespace {

int32_t UpdateFrameEntry(uint64_t, void*, uint32_t type);
int32_t DescribeDeviceEntry(uint64_t, void*, uint32_t id, void* def);
int32_t Refuse(uint64_t, void*);
int32_t ReportDeviceStateEntry(uint64_t, void*, uint32_t id, uint32_t type, void* state);
int32_t HandleDeviceCommandEntry(uint64_t, void*, uint32_t code, uint32_t id, void* buffer,
                                 uint32_t size);
int32_t QueryOriginModesEntry(uint64_t, void*, uint32_t* modes);
int32_t SetOriginModeEntry(uint64_t, void*, uint32_t mode);

PublishedProvider<InputProvider, InputProviderCallbacks> g_Input{InputProviderCallbacks{
    nullptr, UpdateFrameEntry, DescribeDeviceEntry, Refuse, ReportDeviceStateEntry,
    HandleDeviceCommandEntry, nullptr, nullptr, nullptr, nullptr, nullptr, QueryOriginModesEntry,
    QueryOriginModesEntry, SetOriginModeEntry, Refuse}};

int32_t Refuse(uint64_t, void*) { return 1; }

int32_t UpdateFrameEntry(uint64_t, void*, uint32_t type) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        return provider ? provider->UpdateFrame(type) : 1;
    });
}

int32_t DescribeDeviceEntry(uint64_t, void*, uint32_t id, void* def) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        return provider ? provider->DescribeDevice(id, def) : 1;
    });
}

int32_t ReportDeviceStateEntry(uint64_t, void*, uint32_t id, uint32_t type, void* state) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        return provider ? provider->ReportDeviceState(id, type, state) : 1;
    });
}

int32_t HandleDeviceCommandEntry(uint64_t, void*, uint32_t code, uint32_t id, void* buffer,
                                 uint32_t size) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        return provider ? provider->HandleDeviceCommand(code, id, buffer, size) : 1;
    });
}

// Entries 11 and 12 (the modes offered, the mode in force) both answer 1:
// the device only knows that origin mode.
int32_t QueryOriginModesEntry(uint64_t, void*, uint32_t* modes) {
    return Guarded<int32_t>(1, [&] {
        if (!g_Input.IsPublished()) return 1;
        if (modes != nullptr) *modes = 1;
        return 0;
    });
}

int32_t SetOriginModeEntry(uint64_t, void*, uint32_t mode) { return mode == 1 ? 0 : 1; }

}  // namespace

std::shared_ptr<InputProvider> CurrentInputProvider() {
    return Guarded(std::shared_ptr<InputProvider>(), [] { return g_Input.Hold(); });
}

// The held reference is taken under the lock Shutdown takes to retire the
// provider, so the read never meets a freed provider.
bool TryGetLastKeyPose(Hand hand, uint32_t* keyPose) {
    if ((hand != kLeft && hand != kRight) || keyPose == nullptr) return false;
    return Guarded<bool>(false, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        if (!provider) return false;
        *keyPose = provider->LastKeyPose(hand);
        return true;
    });
}

int32_t Initialize(uint64_t handle, void* userData) {
    auto* host = static_cast<HostInput*>(userData);
    Guarded([&] {
        // The provider is built before it is published: a throw leaves
        // nothing behind, and the record's entries are there all along.
        if (!g_Input.IsPublished()) g_Input.Publish(std::make_shared<InputProvider>(host));
        if (host != nullptr && host->RegisterInputProvider != nullptr) {
            host->RegisterInputProvider(handle, g_Input.CallbackRecord());
        }
    });
    return 0;
}

int32_t Start(uint64_t handle, void*) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<InputProvider> provider = g_Input.Hold();
        return provider && provider->TryStart(handle) ? 0 : 1;
    });
}

void Stop(uint64_t, void*) {
    Guarded([&] {
        if (std::shared_ptr<InputProvider> provider = g_Input.Hold()) provider->Stop();
    });
}

// The provider is stopped while still published, then retired; a reader
// that still holds it (the gesture code) lets it go last.
void Shutdown(uint64_t, void*) {
    std::shared_ptr<InputProvider> provider = CurrentInputProvider();
    if (!provider) return;
    Guarded([&] {
        if (!provider->IsStopped()) provider->Stop();
    });
    Guarded([&] { g_Input.Retire(); });
}

}  // namespace veyra::input
