// xrhost's input section: the input provider driven as the engine drives it,
// over a scripted session on the simulated device, printing each device's
// features as the host sees them at a few points in time.
#pragma once

#include "veyrahost/host_simulator.h"

void RunInputDemo(const veyrahost::HostSimulator& host);
