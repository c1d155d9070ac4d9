// The lifecycle callbacks and the process-wide provider callback record.
// Start, Stop and Shutdown work on the provider of the record, not on their
// user data; so do the provider callbacks, which refuse once the record is
// gone.
//
// Threads: the thread on which the host drives its subsystems.
#include "input/input_lifecycle.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/boundary.h"
#include "core/host_input_records.h"
#include "input/input_provider.h"

namespace {

InputProviderCallbacks* g_Callbacks = nullptr;
std::atomic<InputProvider*> g_Provider{nullptr};
// Held by readers from other threads while they use g_Provider, and by
// Shutdown while it clears it, so the provider is not freed under a reader.
std::mutex g_ProviderMutex;

InputProvider* RecordProvider() {
    return g_Callbacks == nullptr ? nullptr : static_cast<InputProvider*>(g_Callbacks->userData);
}

int32_t Refuse(uint64_t, void*) { return 1; }

int32_t UpdateFrameEntry(uint64_t, void*, uint32_t type) {
    InputProvider* provider = RecordProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->UpdateFrame(type); });
}

int32_t DescribeDeviceEntry(uint64_t, void*, uint32_t id, void* def) {
    InputProvider* provider = RecordProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->DescribeDevice(id, def); });
}

int32_t ReportDeviceStateEntry(uint64_t, void*, uint32_t id, uint32_t type, void* state) {
    InputProvider* provider = RecordProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->ReportDeviceState(id, type, state); });
}

int32_t HandleDeviceCommandEntry(uint64_t, void*, uint32_t code, uint32_t id, void* buffer,
                                 uint32_t size) {
    InputProvider* provider = RecordProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1,
                            [&] { return provider->HandleDeviceCommand(code, id, buffer, size); });
}

// Entries 11 and 12 (the modes offered, the mode in force) both answer 1:
// the device only knows that origin mode.
int32_t QueryOriginModesEntry(uint64_t, void*, uint32_t* modes) {
    if (g_Callbacks == nullptr) return 1;
    if (modes != nullptr) *modes = 1;
    return 0;
}

int32_t SetOriginModeEntry(uint64_t, void*, uint32_t mode) { return mode == 1 ? 0 : 1; }

}  // namespace

InputProvider* CurrentInputProvider() { return g_Provider.load(); }

bool TryGetLastKeyPose(Hand hand, uint32_t* keyPose) {
    if ((hand != kLeft && hand != kRight) || keyPose == nullptr) return false;
    return Guarded<bool>(false, [&] {
        std::lock_guard<std::mutex> guard(g_ProviderMutex);
        InputProvider* provider = g_Provider.load();
        if (provider == nullptr) return false;
        *keyPose = provider->LastKeyPose(hand);
        return true;
    });
}

namespace input {

int32_t Initialize(uint64_t handle, void* userData) {
    Guarded([&] {
        if (g_Callbacks == nullptr) {
            // The provider first: a throw there leaves no record behind.
            auto provider = std::make_unique<InputProvider>(static_cast<HostInput*>(userData));
            auto* record = static_cast<InputProviderCallbacks*>(
                std::calloc(1, sizeof(InputProviderCallbacks)));
            if (record == nullptr) return;
            record->userData = provider.get();
            record->UpdateFrame = UpdateFrameEntry;
            record->DescribeDevice = DescribeDeviceEntry;
            record->Entry3 = Refuse;
            record->ReportDeviceState = ReportDeviceStateEntry;
            record->HandleDeviceCommand = HandleDeviceCommandEntry;
            record->QueryOriginModes = QueryOriginModesEntry;
            record->QueryOriginMode = QueryOriginModesEntry;
            record->SetOriginMode = SetOriginModeEntry;
            record->Entry14 = Refuse;
            g_Callbacks = record;
            g_Provider.store(provider.release());
        }
        auto* host = static_cast<HostInput*>(userData);
        if (host != nullptr && host->RegisterInputProvider != nullptr) {
            host->RegisterInputProvider(handle, g_Callbacks);
        }
    });
    return 0;
}

int32_t Start(uint64_t handle, void*) {
    InputProvider* provider = RecordProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->TryStart(handle) ? 0 : 1; });
}

void Stop(uint64_t, void*) {
    if (InputProvider* provider = RecordProvider()) Guarded([&] { provider->Stop(); });
}

void Shutdown(uint64_t, void*) {
    InputProvider* provider = RecordProvider();
    if (provider != nullptr) {
        Guarded([&] {
            if (provider->m_Stopped.load() == 0) provider->Stop();
        });
        Guarded([&] {
            std::lock_guard<std::mutex> guard(g_ProviderMutex);
            g_Provider.store(nullptr);
        });
        g_Provider.store(nullptr);  // also if the lock could not be taken
        delete provider;
    }
    std::free(g_Callbacks);
    g_Callbacks = nullptr;
}

}  // namespace input
