// The scripting layer's calls while a trace runs: each export xrhost calls
// goes through a thunk of the same type that writes the call into the
// plug-in ("call", with its inputs) and its return ("ret", with the result
// and what the export wrote through its pointers) as host-stream lines. The
// meshing lifecycle handlers xrhost hands over are wrapped the same way:
// the plug-in's calls of them are host entries.
//
// Threads: the thunks run on the caller's thread; TraceExports on the main
// thread before any export is called.
#pragma once

#include <string>

#include "plugin_exports.h"
#include "veyratrace/arena.h"
#include "veyratrace/record_layout.h"

namespace tracehost {

// Replaces every export found with its thunk.
void TraceExports(PluginExports* exports);

// Replay: calls the traced export `name` ("Veyra_GesturesStart") with the
// inputs of a recorded call line, made in `arena`. False when xrhost calls
// no export of that name, or it is missing from the plug-in.
bool CallTracedExport(const PluginExports& exports, const std::string& name,
                      const veyratrace::Json& inputs, veyratrace::Arena& arena);

}  // namespace tracehost
