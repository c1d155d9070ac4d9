// The display's published provider with its GraphicsThreadProvider record,
// and the record's four callbacks.
//
// Threads: Initialize and Shutdown (the host's subsystem thread) publish and
// retire the provider; the callbacks run on the host's graphics thread and
// hold the provider while they run, so a Shutdown cannot free it under one.
// Each acts on the published provider, not on the user data the host passes
// back, and fails with 1 when none is published.
#pragma once

#include <cstdint>

#include "core/host_display_records.h"
#include "core/published_provider.h"

namespace veyra::display {

class DisplayProvider;

using PublishedDisplayProvider = PublishedProvider<DisplayProvider, GraphicsThreadProvider>;
// Its record's entries are the callbacks below; the record stays where it is
// for the life of the library.
extern PublishedDisplayProvider g_DisplayProvider;

int32_t StartOnGraphicsThread(uint64_t handle, void* userData, GraphicsThreadStartRecord* record);
int32_t SubmitFrame(uint64_t handle, void* userData);
int32_t PrepareNextFrame(uint64_t handle, void* userData, const FrameHints* hints,
                         NextFrameDesc* next);
int32_t StopOnGraphicsThread(uint64_t handle, void* userData);

}  // namespace veyra::display
