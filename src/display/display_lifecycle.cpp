#include "display/display_lifecycle.h"

#include <memory>
#include <utility>

#include "core/boundary.h"
#include "core/host_interfaces.h"
#include "display/display_provider.h"
#include "display/graphics_thread_callbacks.h"
#include "perception/head_tracking_data_source.h"

namespace veyra::display {

int32_t Initialize(uint64_t handle, void* userData) {
    return Guarded<int32_t>(1, [&] {
        auto* hostDisplay = static_cast<HostDisplay*>(userData);
        std::shared_ptr<DisplayState> state = AcquireDisplayState();
        if (!g_DisplayProvider.IsPublished()) {
            auto provider = std::make_shared<DisplayProvider>(hostDisplay, state, handle);
            state->UseHeadTracking(perception::AcquireHeadTrackingDataSource());
            state->SetSinglePass(true);
            g_DisplayProvider.Publish(std::move(provider));
        }
        if (hostDisplay != nullptr && hostDisplay->RegisterGraphicsThreadProvider != nullptr) {
            hostDisplay->RegisterGraphicsThreadProvider(handle, g_DisplayProvider.CallbackRecord());
        }
        return 0;
    });
}

int32_t Start(uint64_t, void*) { return 0; }

void Stop(uint64_t, void*) {}

// The record stays, emptied: a callback that arrives after Shutdown finds no
// provider and answers 1. The provider goes here, or with a graphics-thread
// callback still holding it.
void Shutdown(uint64_t, void*) {
    Guarded([] { g_DisplayProvider.Retire(); });
}

}  // namespace veyra::display
