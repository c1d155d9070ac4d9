// The host's entry points into the plug-in (plugin_entry.cpp).
//
// Threads: the host's main thread; ZylkoPluginLoad once, before any other
// entry point.
#pragma once

#include "core/export.h"

struct HostInterfaces;  // core/host_interfaces.h

// Keeps the registry, trace and graphics interfaces and registers the display,
// input and meshing providers with the host interfaces the registry offers;
// a null registry does nothing.
VEYRA_EXPORT void ZylkoPluginLoad(HostInterfaces* registry);

// Does nothing: teardown is each provider's Shutdown. The same empty function
// is exported under five scripting names (gesture_exports.h,
// perception_exports.h).
VEYRA_EXPORT void ZylkoPluginUnload();
