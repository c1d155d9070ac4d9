// The host's entry points: ZylkoPluginLoad registers the three subsystem
// providers; ZylkoPluginUnload and five more exports share one empty function.
//
// Threads: the host's main thread, once, before any other entry point.
#include "core/entry/plugin_exports.h"

#include "core/host.h"
#include "display/display_lifecycle.h"
#include "gestures/gesture_exports.h"
#include "input/input_lifecycle.h"
#include "meshing/meshing_lifecycle.h"
#include "perception/perception_exports.h"

using namespace veyra;

namespace {

// Passed with all three registrations; the provider ids are what tell them apart.
constexpr const char* kPluginName = "Veyra";

// The host is given the addresses of these records, so they must outlive ZylkoPluginLoad and
// cannot be locals of it.
LifecycleProvider g_DisplayRecord;
LifecycleProvider g_InputRecord;
LifecycleProvider g_MeshingRecord;

// A registry without its look-up entry is treated like one that offers no interfaces: each request
// gives null.
void* AskHost(HostInterfaces* registry, HostGuid id) {
    return registry->GetInterface == nullptr ? nullptr : registry->GetInterface(id);
}

// An interface without a registration entry is skipped, and the host's return code is dropped, so
// a refused registration does not stop the ones after it.
void Register(RegisterLifecycleProviderFn registerProvider, const char* id,
              LifecycleProvider* record) {
    if (registerProvider != nullptr) registerProvider(kPluginName, id, record);
}

}  // namespace

VEYRA_EXPORT void ZylkoPluginLoad(HostInterfaces* registry) {
    if (registry == nullptr) return;
    auto* graphics = static_cast<HostGraphics*>(AskHost(registry, kHostGraphicsGuid));
    auto* trace = static_cast<HostTrace*>(AskHost(registry, kHostTraceGuid));
    // Stored before any provider is registered, so a callback the host makes during registration
    // already finds them. Graphics or trace may be null here; loading goes on without them.
    SetHostInterfaces(registry, graphics, trace);

    // Each subsystem stands alone: if the host lacks this interface, only its provider is left
    // out.
    if (auto* display = static_cast<HostDisplay*>(AskHost(registry, kHostDisplayGuid))) {
        // The interface pointer goes in as user data, which the host passes back as the second
        // argument of the four functions. The record is filled before its address is handed over.
        g_DisplayRecord = {display, display::Initialize, display::Start, display::Stop,
                           display::Shutdown};
        Register(display->RegisterLifecycleProvider, "MagicLeap-Display", &g_DisplayRecord);
    }
    if (auto* input = static_cast<HostInput*>(AskHost(registry, kHostInputGuid))) {
        g_InputRecord = {input, input::Initialize, input::Start, input::Stop, input::Shutdown};
        Register(input->RegisterLifecycleProvider, "MagicLeap-Input", &g_InputRecord);
    }
    if (auto* meshing = static_cast<HostMeshing*>(AskHost(registry, kHostMeshingGuid))) {
        g_MeshingRecord = {meshing, meshing::Initialize, meshing::Start, meshing::Stop,
                           meshing::Shutdown};
        Register(meshing->RegisterLifecycleProvider, "MagicLeap-Mesh", &g_MeshingRecord);
    }
}

// Teardown is each provider's Shutdown and, at library unload, the
// destruction of the process-wide objects.
VEYRA_EXPORT void ZylkoPluginUnload() {}

// These names share ZylkoPluginUnload's address, so code added to that function would run for each
// of them too. To give one a body of its own, replace its alias with a definition.
VEYRA_EXPORT_ALIAS(ZylkoPluginUnload, Veyra_GesturesDestroy);
VEYRA_EXPORT_ALIAS(ZylkoPluginUnload, Veyra_GesturesUpdate);
VEYRA_EXPORT_ALIAS(ZylkoPluginUnload, Veyra_RemoteSetLoaderCallback);
VEYRA_EXPORT_ALIAS(ZylkoPluginUnload, Veyra_RemoteShutdown);
VEYRA_EXPORT_ALIAS(ZylkoPluginUnload, Veyra_SetLibraryPath);
