// The input provider as the host drives it in the fuzz targets: its
// lifecycle, its frames (UpdateFrame, then every connected device described
// and reported) and the scripting layer's long-lived holders beside it (the
// eye tracker switch, gestures), each step chosen by the input.
//
// Threads: the fuzzing thread only.
#pragma once

#include <cstdint>

namespace fuzzsession {

// Initialize and Start.
void BeginInput();
// One of the steps every input target shares, chosen by the input: mostly a
// frame, sometimes Stop, Start, an eye tracker switch or a gesture switch.
void InputStep();
// One frame: UpdateFrame of the input's update type, then the connected
// devices reported with it.
void InputFrame();
// Every holder the run may have left let go (the eye holders, gestures),
// then Stop and Shutdown; afterwards nothing of the run holds a vendor
// handle.
void EndInput();

}  // namespace fuzzsession
