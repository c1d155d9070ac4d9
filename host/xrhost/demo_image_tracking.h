// xrhost's image tracking section: a database of generated reference images
// built through the exports, the native tracker created and handed the
// database, and the added, updated and removed lists of each frame printed
// while the simulated device tracks, limits, loses and finds the images.
#pragma once

#include <cstdint>

#include "veyrahost/host_simulator.h"

void RunImageTrackingDemo(const veyrahost::HostSimulator& host, uint32_t frames);
