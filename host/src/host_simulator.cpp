/*
 * Keeps track of the one active host and answers a plugin's requests for interfaces with the
 * tables that host offers. Constructing a HostSimulator makes its state the active one, and
 * LoadPlugin then passes the plugin a registry through which it asks for tables by id. The
 * built-in registry and the tables are shared between simulators, while configuration and records
 * belong to each one's State. The records are read back as copies taken under the host mutex.
 */
#include "veyrahost/host_simulator.h"

#include "host_state.h"

namespace veyrahost {

namespace detail {

namespace {
// Not owned: it points into a HostSimulator, whose destructor clears it. Hold HostMutex() while
// using it, or the state may go away.
HostSimulator::State* g_ActiveHost = nullptr;
}  // namespace

std::mutex& HostMutex() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::mutex mutex;
    return mutex;
}

// Takes no lock itself; the caller already holds the mutex, and locking it twice on one thread is
// not allowed.
HostSimulator::State* ActiveHost() { return g_ActiveHost; }
void SetActiveHost(HostSimulator::State* state) { g_ActiveHost = state; }

}  // namespace detail

namespace {

bool SameGuid(const HostGuid& a, const HostGuid& b) {
    return a.first == b.first && a.second == b.second;
}

void* InterfaceTable(HostInterface which) {
    switch (which) {
        case HostInterface::Graphics: return detail::GraphicsTable();
        case HostInterface::Trace: return detail::TraceTable();
        case HostInterface::Display: return detail::DisplayTable();
        case HostInterface::Input: return detail::InputTable();
        case HostInterface::Meshing: return detail::MeshingTable();
    }
    return nullptr;
}

// Resolved against the host active at the time of the call, not the one that loaded the plugin.
// Null means no active host, an unknown id or an interface not offered.
void* GetInterface(HostGuid id) {
    struct Known {
        HostGuid guid;
        HostInterface which;
    };
    static constexpr Known kKnown[] = {
        {kGraphicsInterfaceId, HostInterface::Graphics}, {kTraceInterfaceId, HostInterface::Trace},
        {kDisplayInterfaceId, HostInterface::Display},   {kInputInterfaceId, HostInterface::Input},
        {kMeshingInterfaceId, HostInterface::Meshing},
    };
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    const HostSimulator::State* host = detail::ActiveHost();
    if (host == nullptr) return nullptr;
    for (const Known& known : kKnown) {
        if (SameGuid(known.guid, id)) {
            // A known id ends the search either way: with display switched off, its id gives null
            // just as an unknown one does.
            return host->config.Offers(known.which) ? InterfaceTable(known.which) : nullptr;
        }
    }
    return nullptr;
}

HostInterfaces g_Registry{GetInterface};

template <typename T>
std::vector<T> CopyUnderLock(const std::vector<T>& records) {
    // The parameter is a reference so that reading starts only under the lock; taken by value, the
    // vector would be copied before it. The caller can go through the result while new records
    // arrive.
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    return records;
}

}  // namespace

const char* InterfaceName(HostInterface which) {
    switch (which) {
        case HostInterface::Graphics: return "graphics";
        case HostInterface::Trace: return "trace";
        case HostInterface::Display: return "display";
        case HostInterface::Input: return "input";
        case HostInterface::Meshing: return "meshing";
    }
    return "?";
}

bool HostConfig::Offers(HostInterface which) const {
    switch (which) {
        case HostInterface::Graphics: return graphics;
        case HostInterface::Trace: return trace;
        case HostInterface::Display: return display;
        case HostInterface::Input: return input;
        case HostInterface::Meshing: return meshing;
    }
    return false;
}

HostSimulator::HostSimulator(HostConfig config) : m_State(std::make_unique<State>()) {
    // Set before the state is made active, so an entry cannot see a host without its
    // configuration. A second simulator takes over from the first.
    m_State->config = config;
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    detail::SetActiveHost(m_State.get());
}

HostSimulator::~HostSimulator() {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    // Clears only its own state. With A built before B, destroying A leaves B active; destroying B
    // first leaves no active host, and A does not become active again.
    if (detail::ActiveHost() == m_State.get()) detail::SetActiveHost(nullptr);
}

HostInterfaces* HostSimulator::Registry() { return &g_Registry; }

void* HostSimulator::Interface(HostInterface which) const {
    // Goes by this simulator's own configuration, even when another one is active.
    return m_State->config.Offers(which) ? InterfaceTable(which) : nullptr;
}

bool HostSimulator::LoadPlugin(const std::string& path, std::string* error,
                               HostInterfaces* registry) {
    if (!m_Plugin.Open(path, error)) return false;
    using PluginLoad = void (*)(HostInterfaces*);
    auto load = reinterpret_cast<PluginLoad>(m_Plugin.Find("ZylkoPluginLoad"));
    if (load == nullptr) {
        if (error != nullptr) *error = path + " has no ZylkoPluginLoad";
        return false;
    }
    // Called without the host mutex, since the plugin may ask for interfaces during its load and
    // GetInterface takes it. A null `registry` selects the built-in one.
    load(registry != nullptr ? registry : Registry());
    return true;
}

void* HostSimulator::FindExport(const char* name) const { return m_Plugin.Find(name); }

void HostSimulator::SetTraceListener(std::function<void(const TraceLine&)> listener,
                                     bool keepLines) {
    // Both settings change under one lock, so a reader holding the mutex sees them as a pair.
    // Lines already kept stay, even when keepLines is false.
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    m_State->traceListener = std::move(listener);
    m_State->keepTraceLines = keepLines;
}

std::vector<TraceLine> HostSimulator::TraceLines() const {
    return CopyUnderLock(m_State->traceLines);
}

std::vector<LifecycleRegistration> HostSimulator::LifecycleRegistrations() const {
    return CopyUnderLock(m_State->lifecycleRegistrations);
}

std::vector<ProviderRegistration> HostSimulator::ProviderRegistrations() const {
    return CopyUnderLock(m_State->providerRegistrations);
}

uint64_t HostSimulator::EntryCalls(const std::string& entry) const {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    const auto found = m_State->entryCalls.find(entry);
    // An entry with no count yields 0, and asking does not add it to the map.
    return found == m_State->entryCalls.end() ? 0 : found->second;
}

// Clears only what was recorded: the configuration, the trace listener and the textures stay, and
// texture ids go on from the last one given out.
void HostSimulator::ClearRecords() {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    m_State->traceLines.clear();
    m_State->lifecycleRegistrations.clear();
    m_State->providerRegistrations.clear();
    m_State->entryCalls.clear();
}

}  // namespace veyrahost
