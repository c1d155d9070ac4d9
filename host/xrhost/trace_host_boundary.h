// The host boundary while a trace runs. The registry the plug-in is loaded
// with is the host simulator's with every entry of every interface it hands
// out wrapped, and every callback record the plug-in registers is wrapped in
// turn (the host keeps the wrapped record), so each call across the
// boundary, either way, is a line of the host stream. The wrappers pass
// every call on unchanged and keep a record's empty entries empty.
//
// Device definition and state handles are written as the device's id, mesh
// arrays as their sizes and hashes, trace lines as their text (with
// addresses normalised).
//
// Threads: the wrappers run on the thread of the call they wrap; the
// graphics-thread callbacks name their thread "graphics". Registration
// replaces a wrapped record under a mutex.
#pragma once

#include "veyrahost/host_simulator.h"

namespace tracehost {

// The wrapped registry over `host`'s, which must outlive the plug-in's use.
veyrahost::HostInterfaces* TracedRegistry(veyrahost::HostSimulator& host);

}  // namespace tracehost
