// xrhost's gestures section: hand and controller gestures switched on as the
// scripting layer does, over a scripted session on the simulated device,
// printing the key-pose and touch-pad events the scripting layer reads.
#pragma once

#include "veyrahost/host_simulator.h"

void RunGesturesDemo(const veyrahost::HostSimulator& host);
