// The host's input records inside the host state: devices by id (stable
// addresses: the plug-in gets them as definition and state handles),
// connections, origin updates and the chosen results.
//
// Threads: under the host mutex.
#pragma once

#include <map>
#include <memory>

#include "veyrahost/host_input.h"

namespace veyrahost {

struct InputState {
    std::map<uint32_t, std::unique_ptr<InputDevice>> devices;
    std::vector<std::pair<char, uint32_t>> connections;
    uint32_t originUpdates = 0;
    InputHostResults results;
};

}  // namespace veyrahost
