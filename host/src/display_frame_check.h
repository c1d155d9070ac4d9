// The contract checks of the frame description the display provider fills
// in PrepareNextFrame: the passes within the room, each naming a texture the
// host holds and a culling pass that exists, and every view's and culling
// pass's pose and projection sound.
//
// Threads: the graphics thread, after PrepareNextFrame returned success;
// takes the host mutex.
#pragma once

#include "veyrahost/boundary/display_records.h"

namespace veyrahost::detail {

void CheckFrameDescription(const NextFrameDesc& next);

}  // namespace veyrahost::detail
