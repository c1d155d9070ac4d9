// The display's GraphicsThreadProvider record and its four callbacks.
//
// Threads: the record is filled and emptied by Initialize and Shutdown (the
// host's subsystem thread); the callbacks run on the host's graphics thread,
// which the host never overlaps with Shutdown. Each callback finds its
// provider through the record and fails with 1 once the record is gone.
#pragma once

#include <cstdint>

#include "core/host_display_records.h"

namespace display {

// The live record, or null before the first Initialize and after Shutdown.
GraphicsThreadProvider* CurrentGraphicsThreadProvider();
void SetGraphicsThreadProvider(GraphicsThreadProvider* record);

int32_t StartOnGraphicsThread(uint64_t handle, void* userData, GraphicsThreadStartRecord* record);
int32_t SubmitFrame(uint64_t handle, void* userData);
int32_t PrepareNextFrame(uint64_t handle, void* userData, const FrameHints* hints,
                         NextFrameDesc* next);
int32_t StopOnGraphicsThread(uint64_t handle, void* userData);

}  // namespace display
