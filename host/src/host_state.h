// What the host entries write into: the active host's configuration and
// records, behind the one host mutex.
//
// Threads: entries run on whatever thread the plug-in calls from; each holds
// the host mutex while it touches the state.
#pragma once

#include <array>
#include <cstdarg>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>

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
    uint64_t frame = 0;
    std::vector<ContractViolation> violations;  // the first kKeptViolations
    std::array<uint64_t, kContractCheckCount> violationCounts{};
};

namespace detail {

std::mutex& HostMutex();
// The host constructed last and not yet destroyed, or null. Hold HostMutex.
HostSimulator::State* ActiveHost();
void SetActiveHost(HostSimulator::State* state);

// Notes a violation of `check` seen in `entry`, in the host's current
// frame. Hold HostMutex. Only a violation allocates.
void ReportViolation(HostSimulator::State& host, ContractCheck check, const char* entry,
                     std::string details);
// printf-style text (trace_entries.cpp).
std::string FormatArguments(const char* format, va_list args);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Which thread a host entry is meant for: the host's graphics thread
// (creating and querying textures), the engine's other threads
// (registrations, input and meshing), or any (trace, renderer, destroying a
// texture).
enum class EntryThread : uint8_t { Any, Graphics, NotGraphics };

// Whether the calling thread is a GraphicsThread's (thread_roles.cpp).
bool OnGraphicsThread();
void MarkGraphicsThread();

// Counts a call of `entry` on the active host, checks the calling thread
// against `thread`, and runs `record` on the host's state under the host
// mutex; does nothing without an active host. Returns whether a host was
// there.
template <typename Record>
bool RecordEntry(const char* entry, EntryThread thread, Record&& record) {
    std::lock_guard<std::mutex> guard(HostMutex());
    HostSimulator::State* state = ActiveHost();
    if (state == nullptr) return false;
    auto counted = state->entryCalls.find(entry);  // no allocation once counted
    if (counted == state->entryCalls.end()) counted = state->entryCalls.emplace(entry, 0).first;
    ++counted->second;
    if (thread != EntryThread::Any && (thread == EntryThread::Graphics) != OnGraphicsThread()) {
        ReportViolation(*state, ContractCheck::Thread, entry,
                        thread == EntryThread::Graphics
                            ? "called on a thread other than the host's graphics thread"
                            : "called on the host's graphics thread, which runs only the "
                              "display's graphics-thread callbacks");
    }
    record(*state);
    return true;
}

inline bool RecordEntry(const char* entry, EntryThread thread) {
    return RecordEntry(entry, thread, [](HostSimulator::State&) {});
}

// One entry of a callback record, by position, that the engine calls.
struct CalledEntry {
    uint32_t position;
    const char* name;
};
// Reports each empty entry of `record` (pointer-sized entries) among
// `called`, or a null record; true when the record is complete. Hold
// HostMutex.
bool CheckRecordEntries(HostSimulator::State& host, const char* entry, const char* recordName,
                        const void* record, std::initializer_list<CalledEntry> called);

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
