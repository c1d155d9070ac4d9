// xrhost --replay FILE: the plug-in run against the replay platform
// (ReplayPlatformFolder), which answers every platform call
// from the recording, while xrhost makes every call of the host and the
// scripting layer that the recording holds, in its order and on its thread,
// and the controller callbacks the platform made. Everything the host
// receives is compared with the recording; the first divergence (frame,
// call, field, expected, got) is reported and the exit status is 5.
//
// Threads: the main thread, the host's graphics thread for the display's
// callbacks, the trace core's thread for the platform's callbacks.
#pragma once

#include "options.h"

int RunReplay(const XrHostOptions& options);
