// xrhost's perception section: perception starting for a scripting-layer
// holder, the head pose over simulated frames while the input provider takes
// the snapshots, and perception shutting down when the last user lets go.
#pragma once

#include <cstdint>

#include "veyrahost/host_simulator.h"

// Drives the input provider's lifecycle itself when the plug-in registered
// one; `frames` rows in the head-pose table.
void RunPerceptionDemo(const veyrahost::HostSimulator& host, uint32_t frames);
