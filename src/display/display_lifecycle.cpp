#include "display/display_lifecycle.h"

#include "core/boundary.h"
#include "core/host_interfaces.h"
#include "display/display_provider.h"
#include "display/graphics_thread_callbacks.h"
#include "perception/head_tracking_data_source.h"

namespace display {

namespace {

// The record stays in static storage for the life of the library: a host
// that calls through it after Shutdown finds it empty (callbacks answer 1)
// instead of reading freed memory.
GraphicsThreadProvider g_RecordStorage{};

GraphicsThreadProvider* NewRecord(HostDisplay* hostDisplay, std::shared_ptr<DisplayState> state,
                                  uint64_t handle) {
    auto provider = std::make_unique<DisplayProvider>(hostDisplay, state, handle);
    state->m_HeadTracking = AcquireHeadTrackingDataSource();
    state->m_SinglePass = true;
    g_RecordStorage = GraphicsThreadProvider{provider.release(), StartOnGraphicsThread, SubmitFrame,
                                             PrepareNextFrame,   StopOnGraphicsThread,  nullptr};
    return &g_RecordStorage;
}

}  // namespace

int32_t Initialize(uint64_t handle, void* userData) {
    return Guarded<int32_t>(1, [&] {
        auto* hostDisplay = static_cast<HostDisplay*>(userData);
        std::shared_ptr<DisplayState> state = AcquireDisplayState();
        GraphicsThreadProvider* record = CurrentGraphicsThreadProvider();
        if (record == nullptr) {
            record = NewRecord(hostDisplay, std::move(state), handle);
            SetGraphicsThreadProvider(record);
        }
        if (hostDisplay != nullptr && hostDisplay->RegisterGraphicsThreadProvider != nullptr) {
            hostDisplay->RegisterGraphicsThreadProvider(handle, record);
        }
        return 0;
    });
}

int32_t Start(uint64_t, void*) { return 0; }

void Stop(uint64_t, void*) {}

void Shutdown(uint64_t, void*) {
    GraphicsThreadProvider* record = CurrentGraphicsThreadProvider();
    if (record == nullptr) return;
    SetGraphicsThreadProvider(nullptr);
    delete static_cast<DisplayProvider*>(record->userData);
    record->userData = nullptr;
}

}  // namespace display
