// The loaded plug-in's exports, looked up by name and typed from their
// declarations in the plug-in's export headers, so that a changed signature
// fails to compile here.
#pragma once

#include "veyrahost/boundary/signature.h"
#include "veyrahost/host_simulator.h"

template <typename Function>
bool FindPluginExport(const veyrahost::HostSimulator& host, const char* name, Function* out) {
    *out = reinterpret_cast<Function>(host.FindExport(name));
    return *out != nullptr;
}

// Sets `*out` to the export `name`; false, with `*out` null, when the plug-in
// does not export it.
#define FIND_PLUGIN_EXPORT(host, name, out) FindPluginExport<decltype(&name)>(host, #name, out)

// The same for `*out` of xrhost's own signature over the host's records,
// which must agree with the export's declaration across the boundary: what
// xrhost reads from those records is then read by the second definition.
template <typename Declared, typename Signature>
bool FindPluginExportAs(const veyrahost::HostSimulator& host, const char* name, Signature** out) {
    static_assert(veyrahost::kAlikeAcrossBoundary<Signature, Declared>,
                  "the export is declared otherwise");
    return FindPluginExport(host, name, out);
}

#define FIND_PLUGIN_EXPORT_AS(host, name, out) FindPluginExportAs<decltype(name)>(host, #name, out)
