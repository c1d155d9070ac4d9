// xrhost's display section: the display provider driven on a graphics
// thread with a headless GL context, in single-pass and then two-pass mode,
// and the last frame's two vendor layers written as PNG files.
#pragma once

#include <cstdint>
#include <string>

#include "veyrahost/host_simulator.h"

// `frames` frames per mode; files `pngPrefix` + "0.png" and "1.png".
void RunDisplayDemo(veyrahost::HostSimulator& host, uint32_t frames, const std::string& pngPrefix);
