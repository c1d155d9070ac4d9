// Bounds on the numbers a command line or scenario may give, shared by both
// checks so that they agree.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMaxFrames = 100000;    // about 28 minutes at 60 Hz
inline constexpr uint32_t kMaxFrameRate = 1000;   // frames per second
inline constexpr uint32_t kMaxTargetSide = 4096;  // eye target width or height in pixels
