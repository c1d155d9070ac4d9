/*
 * Routes the host's graphics-thread calls to whichever provider is published at the moment each
 * one runs. Every callback takes its own shared hold and drops it on return, so two calls in a row
 * may meet different providers, or none. The 1 given to Guarded is the same code the callbacks
 * return without a provider.
 */
#include "display/graphics_thread_callbacks.h"

#include <memory>

#include "core/boundary.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"

namespace veyra::display {

PublishedDisplayProvider g_DisplayProvider{GraphicsThreadProvider{
    nullptr, StartOnGraphicsThread, SubmitFrame, PrepareNextFrame, StopOnGraphicsThread, nullptr}};

int32_t StartOnGraphicsThread(uint64_t, void*, GraphicsThreadStartRecord* record) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<DisplayProvider> provider = g_DisplayProvider.Hold();
        return provider ? provider->StartGraphicsClient(record) : 1;
    });
}

int32_t SubmitFrame(uint64_t, void*) {
    return Guarded<int32_t>(1, [] {
        std::shared_ptr<DisplayProvider> provider = g_DisplayProvider.Hold();
        return provider ? provider->FinishFrame() : 1;
    });
}

int32_t PrepareNextFrame(uint64_t, void*, const FrameHints* hints, NextFrameDesc* next) {
    return Guarded<int32_t>(1, [&] {
        std::shared_ptr<DisplayProvider> provider = g_DisplayProvider.Hold();
        // Both pointers are checked before they are dereferenced into the references
        // DescribeNextFrame takes.
        if (!provider || hints == nullptr || next == nullptr) return 1;
        return provider->DescribeNextFrame(*hints, *next);
    });
}

int32_t StopOnGraphicsThread(uint64_t, void*) {
    return Guarded<int32_t>(1, [] {
        std::shared_ptr<DisplayProvider> provider = g_DisplayProvider.Hold();
        // Release reports no result, so a stop that finds a provider returns 0.
        if (!provider) return 1;
        provider->ReleaseClient();
        return 0;
    });
}

}  // namespace veyra::display
