// The engine's side of the plug-in boundary: an interface registry with the
// five interfaces the plug-in asks for, a record of what the plug-in does
// through them (trace lines, provider registrations, entry calls), and the
// contract checks of everything it hands the host (veyrahost/contract.h).
//
// One host at a time: the entries the plug-in holds carry no context, so
// they reach the host constructed last; once it is gone they do nothing.
//
// Threads: construct, load and destroy on one thread (the engine's main
// thread). The plug-in may enter the host from any thread; one process-wide
// mutex guards the records, and the accessors return copies.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "veyrahost/boundary/interfaces.h"
#include "veyrahost/contract.h"
#include "veyrahost/library.h"

namespace veyrahost {

enum class HostInterface : uint32_t { Graphics, Trace, Display, Input, Meshing };

const char* InterfaceName(HostInterface which);

// The trace interface's entry for a caller that holds the arguments as a
// va_list: a wrapper of the interface passes the plug-in's lines on.
void TraceWithArguments(int32_t level, const char* format, va_list args);

inline constexpr uint32_t kRendererOpenGL = 17;

// Which interfaces GetInterface offers; the others it answers with null.
struct HostConfig {
    bool graphics = true;
    bool trace = true;
    bool display = true;
    bool input = true;
    bool meshing = true;
    uint32_t renderer = kRendererOpenGL;  // what GetRenderer returns

    bool Offers(HostInterface which) const;
};

struct TraceLine {
    int32_t level;
    std::string format;  // exactly as passed
    std::string text;    // formatted
};

// A RegisterLifecycleProvider call, through the interface named by `via`.
struct LifecycleRegistration {
    HostInterface via;
    std::string plugin;
    std::string id;
    LifecycleProvider* provider;
};

// A graphics-thread (display), input or mesh provider registration.
struct ProviderRegistration {
    HostInterface via;
    uint64_t handle;
    const void* callbacks;
};

class HostSimulator {
public:
    explicit HostSimulator(HostConfig config = {});
    ~HostSimulator();
    HostSimulator(const HostSimulator&) = delete;
    HostSimulator& operator=(const HostSimulator&) = delete;

    HostInterfaces* Registry();
    // What GetInterface hands out for `which`: null when not offered.
    void* Interface(HostInterface which) const;

    // Loads the plug-in from its file, as the engine does, and calls its
    // ZylkoPluginLoad with the registry (or with `registry`, a wrapper of
    // it). False, with the reason in `error`, when the file does not load or
    // lacks the entry.
    bool LoadPlugin(const std::string& path, std::string* error,
                    HostInterfaces* registry = nullptr);
    // An export of the loaded plug-in by name, or null.
    void* FindExport(const char* name) const;

    // Called with each trace line as it arrives, on the thread that traced,
    // outside the host's lock. With `keepLines` false the host no longer
    // keeps the lines that arrive (TraceLines() holds those before): a long
    // session's listener is then the only one that sees them.
    void SetTraceListener(std::function<void(const TraceLine&)> listener, bool keepLines = true);

    std::vector<TraceLine> TraceLines() const;
    std::vector<LifecycleRegistration> LifecycleRegistrations() const;
    std::vector<ProviderRegistration> ProviderRegistrations() const;
    // How often the plug-in called the named host entry ("CreateTexture").
    uint64_t EntryCalls(const std::string& entry) const;
    // Trace lines, registrations and entry counts; contract violations stay.
    void ClearRecords();

    // The frame the session is in, stamped on each violation; the session
    // loop sets it at the start of every frame (0 until then).
    void SetFrame(uint64_t frame);
    uint64_t Frame() const;

    // The violations found so far, in order: the first kKeptViolations with
    // their details; the counts go on beyond them.
    static constexpr size_t kKeptViolations = 1000;
    std::vector<ContractViolation> ContractViolations() const;
    uint64_t ContractViolationCount() const;
    uint64_t ContractViolationCount(ContractCheck check) const;
    // Hands the violations over and forgets them, counts included: for a
    // test that expects some.
    std::vector<ContractViolation> TakeContractViolations();

    struct State;

private:
    std::unique_ptr<State> m_State;
    LoadedLibrary m_Plugin;
};

}  // namespace veyrahost
