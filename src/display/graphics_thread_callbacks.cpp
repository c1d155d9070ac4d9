#include "display/graphics_thread_callbacks.h"

#include <atomic>

#include "core/boundary.h"
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"

namespace display {

namespace {

std::atomic<GraphicsThreadProvider*> g_Record{nullptr};

// The record's provider; the host's user-data argument is not trusted over it.
DisplayProvider* LiveProvider() {
    GraphicsThreadProvider* record = g_Record.load(std::memory_order_acquire);
    return record == nullptr ? nullptr : static_cast<DisplayProvider*>(record->userData);
}

}  // namespace

GraphicsThreadProvider* CurrentGraphicsThreadProvider() {
    return g_Record.load(std::memory_order_acquire);
}

void SetGraphicsThreadProvider(GraphicsThreadProvider* record) {
    g_Record.store(record, std::memory_order_release);
}

int32_t StartOnGraphicsThread(uint64_t, void*, GraphicsThreadStartRecord* record) {
    DisplayProvider* provider = LiveProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return graphics::StartGraphicsClient(*provider, record); });
}

int32_t SubmitFrame(uint64_t, void*) {
    DisplayProvider* provider = LiveProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->FinishFrame(); });
}

int32_t PrepareNextFrame(uint64_t, void*, const FrameHints* hints, NextFrameDesc* next) {
    DisplayProvider* provider = LiveProvider();
    if (provider == nullptr || hints == nullptr || next == nullptr) return 1;
    return Guarded<int32_t>(1, [&] { return provider->DescribeNextFrame(*hints, *next); });
}

int32_t StopOnGraphicsThread(uint64_t, void*) {
    DisplayProvider* provider = LiveProvider();
    if (provider == nullptr) return 1;
    return Guarded<int32_t>(1, [&] {
        provider->ReleaseClient();
        return 0;
    });
}

}  // namespace display
