// xrhost's display section: the display provider driven on a graphics
// thread with a headless GL context, in single-pass and then two-pass mode,
// and the last frame's two vendor layers written as PNG files.
#pragma once

#include <cstdint>
#include <string>

#include "output_folder.h"
#include "veyrahost/host_simulator.h"

// `frames` frames per mode; files eye0.png and eye1.png in the output folder.
void RunDisplayDemo(veyrahost::HostSimulator& host, uint32_t frames, OutputFolder& output);
