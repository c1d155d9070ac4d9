// Bounds on the numbers a command line or scenario may give, shared by both
// checks so that they agree.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kMaxFrames = 10000000;  // about 46 hours at 60 Hz
// Sessions up to this length keep every frame's record and ledger row and
// every event; longer ones (soaks) keep totals, samples and the first
// kKeptInLongSessions entries of each list, so that xrhost's own memory
// stays flat.
inline constexpr uint32_t kMaxSeriesFrames = 100000;
inline constexpr size_t kKeptInLongSessions = 200;
inline constexpr uint32_t kMaxFrameRate = 1000;   // frames per second
inline constexpr uint32_t kMaxTargetSide = 4096;  // eye target width or height in pixels
