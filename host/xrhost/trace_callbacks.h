// The callback records the plug-in registers with the host, wrapped while a
// trace runs: each wrapped entry writes the call into the plug-in and its
// return as lines of the host stream and passes the call on. An entry the
// plug-in leaves empty stays empty; the host simulator never calls the
// entries left unwrapped.
//
// Threads: registration on the thread that registers (the main thread);
// the wrapped entries on the thread that calls them. The graphics-thread
// entries name their thread "graphics".
#pragma once

#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/boundary/meshing_records.h"

namespace tracehost {

// Null stays null. The wrapped record lives until the next registration of
// the same kind (lifecycle records: of the same subsystem id).
veyrahost::LifecycleProvider* WrapLifecycle(const char* id, veyrahost::LifecycleProvider* provider);
veyrahost::GraphicsThreadProvider* WrapGraphicsThreadProvider(
    veyrahost::GraphicsThreadProvider* provider);
veyrahost::InputProviderCallbacks* WrapInputCallbacks(veyrahost::InputProviderCallbacks* callbacks);
veyrahost::MeshProviderCallbacks* WrapMeshCallbacks(veyrahost::MeshProviderCallbacks* callbacks);

}  // namespace tracehost
