/*
 * Holds the three host pointers in file-local variables that stay null until SetHostInterfaces
 * stores them; the getters return them as kept, while FindHostInterface asks the kept registry
 * again on each call.
 */
#include "core/host.h"

namespace veyra {

namespace {

HostInterfaces* g_HostRegistry = nullptr;
HostGraphics* g_HostGraphics = nullptr;
HostTrace* g_HostTrace = nullptr;

}  // namespace

HostInterfaces* GetHostInterfaces() { return g_HostRegistry; }
HostGraphics* GetHostGraphics() { return g_HostGraphics; }
HostTrace* GetHostTrace() { return g_HostTrace; }

void* FindHostInterface(HostGuid id) {
    if (g_HostRegistry == nullptr || g_HostRegistry->GetInterface == nullptr) return nullptr;
    return g_HostRegistry->GetInterface(id);
}

void SetHostInterfaces(HostInterfaces* registry, HostGraphics* graphics, HostTrace* trace) {
    g_HostRegistry = registry;
    g_HostGraphics = graphics;
    g_HostTrace = trace;
}

}  // namespace veyra
