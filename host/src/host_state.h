// What the host entries write into: the active host's configuration and
// records, behind the one host mutex.
//
// Threads: entries run on whatever thread the plug-in calls from; each holds
// the host mutex while it touches the state.
#pragma once

#include <map>
#include <mutex>

#include "input_state.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/host_simulator.h"

namespace veyrahost {

struct HostSimulator::State {
    HostConfig config;
    std::vector<TraceLine> traceLines;
    std::vector<LifecycleRegistration> lifecycleRegistrations;
    std::vector<ProviderRegistration> providerRegistrations;
    std::map<std::string, uint64_t, std::less<>> entryCalls;
    std::function<void(const TraceLine&)> traceListener;
    bool keepTraceLines = true;
    uint32_t lastTextureId = 0;
    // CreateTexture's textures by id (display_textures.cpp).
    struct Texture {
        HostTextureDesc desc;
        bool hostAllocated;  // the host made the GL texture (colour handle 0 asked)
    };
    std::map<uint32_t, Texture> textures;
    InputState input;
};

namespace detail {

std::mutex& HostMutex();
// The host constructed last and not yet destroyed, or null. Hold HostMutex.
HostSimulator::State* ActiveHost();
void SetActiveHost(HostSimulator::State* state);

// Counts a call of `entry` on the active host and runs `record` on its state
// under the host mutex; does nothing without an active host. Returns whether
// a host was there.
template <typename Record>
bool RecordEntry(const char* entry, Record&& record) {
    std::lock_guard<std::mutex> guard(HostMutex());
    HostSimulator::State* state = ActiveHost();
    if (state == nullptr) return false;
    auto counted = state->entryCalls.find(entry);  // no allocation once counted
    if (counted == state->entryCalls.end()) counted = state->entryCalls.emplace(entry, 0).first;
    ++counted->second;
    record(*state);
    return true;
}

inline bool RecordEntry(const char* entry) {
    return RecordEntry(entry, [](HostSimulator::State&) {});
}

// The entry tables the registry hands out; static storage.
HostTrace* TraceTable();
HostGraphics* GraphicsTable();
HostDisplay* DisplayTable();
HostInput* InputTable();
HostMeshing* MeshingTable();

// RegisterLifecycleProvider, shared by display, input and meshing.
int32_t RegisterLifecycle(HostInterface via, const char* plugin, const char* id,
                          LifecycleProvider* provider);

}  // namespace detail
}  // namespace veyrahost
