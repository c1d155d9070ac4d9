// xrhost's command line.
#pragma once

#include <cstdint>
#include <string>

#include "veyrahost/host_simulator.h"

struct XrHostOptions {
    std::string pluginPath;  // default: the plug-in next to xrhost
    uint32_t frames = 0;     // frames to drive once the demo runs frames
    bool printTrace = true;  // echo trace lines as they arrive
    bool remoteConfigured = false;
    bool printVersion = false;                 // --version: print the versions and stop
    std::string meshPly = "room_mesh.ply";     // where the meshing section writes the room
    std::string displayPng = "display_layer";  // + "0.png", "1.png": the display's last frame
    veyrahost::HostConfig host;                // interfaces offered, renderer id
};

// False, with a message in `error`, on a bad command line; `help` set when
// usage was asked for.
bool ParseOptions(int argc, char** argv, XrHostOptions* options, bool* help, std::string* error);

extern const char* const kXrHostUsage;
