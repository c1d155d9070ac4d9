// The vendor frame-parameters record built from the render parameters right
// before each frame is begun.
//
// Threads: any thread that begins frames. Each thread has its own record, so
// the display's graphics thread and a legacy-graphics caller never share one.
#pragma once

#include "display/graphics_records.h"

namespace veyra::display {

// Reads the clip, focus, stabilisation and surface-scale parameters into the
// record, clamps near to "MinNearClipDistance" and writes the clamped near
// back. The record stays valid until the calling thread's next call.
const FrameParameters* BuildFrameParameters();

}  // namespace veyra::display
