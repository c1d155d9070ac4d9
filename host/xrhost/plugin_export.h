// The loaded plug-in's exports, looked up by name and typed from their
// declarations in the plug-in's export headers, so that a changed signature
// fails to compile here.
#pragma once

#include "veyrahost/host_simulator.h"

template <typename Function>
bool FindPluginExport(const veyrahost::HostSimulator& host, const char* name, Function* out) {
    *out = reinterpret_cast<Function>(host.FindExport(name));
    return *out != nullptr;
}

// Sets `*out` to the export `name`; false, with `*out` null, when the plug-in
// does not export it.
#define FIND_PLUGIN_EXPORT(host, name, out) FindPluginExport<decltype(&name)>(host, #name, out)
