/*
 * Replays a recording against the plug-in: makes the host's calls in the recorded order and
 * reports the first point at which the plug-in behaves differently. RunReplay reads the trace,
 * prepares the run folder, starts the trace core and the host stream, and lets a Replayer walk the
 * lines. Run hands each call still due to Dispatch, which goes through the host's clients, the
 * registered providers or the exports; the traced wrappers then compare what happens and move the
 * host stream's cursor. A divergence is no error: Run still returns true, and the exit code comes
 * from veyratrace_diverged.
 */
#include "trace_replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "plugin_exports.h"
#include "run_location.h"
#include "trace_encoding.h"
#include "trace_exports.h"
#include "trace_host_stream.h"
#include "trace_recording.h"
#include "veyrahost/contract.h"
#include "veyrahost/graphics_thread.h"
#include "veyrahost/host_input.h"
#include "veyrahost/host_meshing.h"
#include "veyratrace/api.h"
#include "veyratrace/bytes.h"
#include "veyratrace/trace_file.h"

using veyratrace::Json;
using veyratrace::LineKind;
using veyratrace::TraceLine;

namespace {

// What a replay drives: the host, its clients of the plug-in's providers,
// and the exports, made as the recording reaches them.
class Replayer {
public:
    Replayer(const veyratrace::TraceFile& trace, const TraceSetting& setting,
             const RunLocation& location)
        : m_Trace(trace), m_Setting(setting), m_Location(location) {}

    // The input client has to go while the graphics thread and the host still exist. Left to the
    // members' own reverse order, m_Graphics would be destroyed before m_Input.
    ~Replayer() {
        m_Input.reset();  // its destructor may shut the provider down
        m_Graphics.reset();
    }

    // False when the recording holds a call xrhost cannot make.
    bool Run(std::string* error);
    // What the host's checks of the plug-in's contract found, up to the end
    // of the recording or to the divergence.
    const std::vector<veyrahost::ContractViolation>& ContractViolations() const {
        return m_Violations;
    }

private:
    void TearDownAfterDivergence(size_t stoppedAt);
    bool Dispatch(size_t index, std::string* error);
    bool Lifecycle(const TraceLine& line, const Json& a);
    bool Display(const TraceLine& line, const Json& a);
    bool Meshing(const TraceLine& line, const Json& a);
    void NotMade(size_t index);

    // References, not copies: the trace, the setting and the location have to outlive the
    // replayer. Lifecycle and Display also compute a line's index from its address within this
    // trace.
    const veyratrace::TraceFile& m_Trace;
    const TraceSetting& m_Setting;
    const RunLocation& m_Location;
    // Null until the recording's load line is dispatched. Declared ahead of the clients made from
    // it, so that it is destroyed after them.
    std::unique_ptr<veyrahost::HostSimulator> m_Host;
    PluginExports m_Exports;
    std::unique_ptr<veyrahost::InputClient> m_Input;
    std::unique_ptr<veyrahost::MeshingClient> m_Mesh;
    std::unique_ptr<veyrahost::GraphicsThread> m_Graphics;
    // One descriptor serves all frames, so what a provider wrote into it is still there at the
    // next PrepareNextFrame.
    veyrahost::NextFrameDesc m_Next{};
    veyratrace::Arena m_Arena;
    std::vector<veyrahost::ContractViolation> m_Violations;
};

// Anything but an unsigned number at that place reads as 0, as does a place beyond the end: for
// the inputs [7, "x"], index 0 gives 7 while indexes 1 and 5 give 0. Text does the same with an
// empty string.
uint64_t Number(const Json& a, size_t i) {
    return a.is_array() && i < a.size() && a[i].is_number_unsigned() ? a[i].get<uint64_t>() : 0;
}

std::string Text(const Json& a, size_t i) {
    return a.is_array() && i < a.size() && a[i].is_string() ? a[i].get<std::string>() : "";
}

void Replayer::NotMade(size_t index) {
    const TraceLine& line = m_Trace.lines[index];
    hoststream::Diverge(index, "", line.kind == LineKind::Return ? "the return" : "the call",
                        "none",
                        line.kind == LineKind::Host
                            ? "the recording has this host call, which the plug-in did not make"
                            : "the recording has this call, which the replay did not reach");
}

bool Replayer::Run(std::string* error) {
    const auto& lines = m_Trace.lines;
    size_t i = 0;
    for (; i < lines.size() && veyratrace_diverged() == 0; ++i) {
        const TraceLine& line = lines[i];
        switch (line.kind) {
            case LineKind::Frame:
                veyratrace_set_frame(line.frame);
                if (m_Host != nullptr) m_Host->SetFrame(line.frame);
                break;
            case LineKind::Callback: veyratrace_replay_callback(line.number); break;
            case LineKind::Platform: break;
            case LineKind::Host:
            case LineKind::Return:
                // The host entry or return should have been matched while an earlier call ran. A
                // cursor that has not passed it means that the plug-in, or the replay, did not get
                // there.
                if (hoststream::Cursor() <= i) NotMade(hoststream::Cursor());
                break;
            case LineKind::Call: {
                // Equal to i, the call is due now. Beyond i, it was made inside an earlier one;
                // making it again would call the plug-in twice. Before i, an earlier host line is
                // still unmatched.
                const size_t cursor = hoststream::Cursor();
                if (cursor > i) break;  // made already, with the call before it
                if (cursor < i) {
                    NotMade(cursor);
                    break;
                }
                if (!Dispatch(i, error)) return false;
                break;
            }
        }
    }
    // Reached without a divergence, the end of the lines must also be the end of the host stream;
    // a host line still open is reported here.
    if (veyratrace_diverged() == 0 && hoststream::Cursor() < lines.size()) {
        NotMade(hoststream::Cursor());
    }
    // Copied before the tear-down, so that what the host finds during the calls made after a
    // divergence is not counted.
    if (m_Host != nullptr) m_Violations = m_Host->ContractViolations();
    // The loop has already stepped past the line it diverged on, so i is the first line not yet
    // handled and the tear-down does not repeat that call.
    if (veyratrace_diverged() != 0) TearDownAfterDivergence(i);
    return true;
}

// A replay stops comparing at its first divergence, but still makes the
// recording's tear-down calls (the objects given back, the providers
// stopped and shut down), so that the plug-in ends as in a session and
// leaves nothing behind. Every platform call now answers with its failure
// and nothing more is compared or reported. The objects these calls name
// are those the replay was handed before it diverged; one it was not
// handed is passed as null.
void Replayer::TearDownAfterDivergence(size_t stoppedAt) {
    const auto& lines = m_Trace.lines;
    // The tear-down is recorded as the frame after the last one: with 300 frames it starts at the
    // frame line numbered 301. Nothing is made when the recording has no such line or the plug-in
    // was never loaded.
    const uint32_t tearDown = m_Setting.frames + 1;
    size_t mark = 0;
    while (mark < lines.size() &&
           !(lines[mark].kind == LineKind::Frame && lines[mark].frame == tearDown)) {
        ++mark;
    }
    if (m_Host == nullptr || mark >= lines.size()) return;
    veyratrace_set_frame(tearDown);
    m_Host->SetFrame(tearDown);
    // Diverged within the tear-down: its calls up to there are made.
    std::string ignored;
    for (size_t i = std::max(mark, stoppedAt); i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Call && !Dispatch(i, &ignored)) return;
    }
}

// Chooses by name who makes the call. False means that the replay cannot go on, because the load
// failed or the call is one xrhost does not make; a difference in the plug-in's behaviour is noted
// as a divergence and returns true.
bool Replayer::Dispatch(size_t index, std::string* error) {
    const TraceLine& line = m_Trace.lines[index];
    // Static, because the reference below may refer to it. A line without inputs then reads as an
    // empty list, from which Number gives 0.
    static const Json none = Json::array();
    const auto found = line.json.find("a");
    const Json& a = found != line.json.end() ? *found : none;
    const std::string& name = line.name;
    if (name == "ZylkoPluginLoad") {
        m_Host = std::make_unique<veyrahost::HostSimulator>(m_Setting.host);
        if (!LoadTracedPlugin(*m_Host, m_Location.pluginPath, error)) {
            *error = "cannot load the plug-in " + m_Location.pluginPath + ": " + *error;
            return false;
        }
        std::vector<std::string> missing;
        // The exports are looked up first and wrapped in place afterwards, so that calls through
        // m_Exports are compared as well. The list of absent ones is dropped here: an absent
        // export matters only when the recording calls it, which CallTracedExport reports below.
        m_Exports.Find(*m_Host, &missing);
        tracehost::TraceExports(&m_Exports);
        return true;
    }
    if (m_Host == nullptr) {
        *error = "the recording calls " + name + " before it loads the plug-in";
        return false;
    }
    if (name == "Initialize" || name == "Start" || name == "Stop" || name == "Shutdown") {
        return Lifecycle(line, a);
    }
    if (name == "UpdateFrame" || name == "DescribeDevice" || name == "ReportDeviceState" ||
        name == "HandleDeviceCommand") {
        // The client is made by whichever input call comes first. The handle is the first input
        // here but the second in Lifecycle, where the subsystem's name precedes it.
        if (m_Input == nullptr) {
            m_Input = std::make_unique<veyrahost::InputClient>(*m_Host, Number(a, 0));
        }
        if (name == "UpdateFrame") {
            m_Input->UpdateFrame(static_cast<uint32_t>(Number(a, 1)));
        } else if (name == "DescribeDevice") {
            m_Input->Describe(static_cast<uint32_t>(Number(a, 1)));
        } else if (name == "ReportDeviceState") {
            m_Input->Report(static_cast<uint32_t>(Number(a, 1)),
                            static_cast<uint32_t>(Number(a, 2)));
        } else {
            std::vector<uint8_t> buffer;
            // A buffer recorded as null is passed as null with size 0; otherwise the size is that
            // of the decoded bytes, not a recorded number.
            const bool hasBuffer = a.size() > 3 && a[3].is_string();
            if (hasBuffer)
                veyratrace::DecodeBytes(a[3].get_ref<const std::string&>(), &buffer, 1 << 20);
            m_Input->Command(
                static_cast<uint32_t>(Number(a, 1)), static_cast<uint32_t>(Number(a, 2)),
                hasBuffer ? buffer.data() : nullptr, static_cast<uint32_t>(buffer.size()));
        }
        return true;
    }
    if (name == "StartOnGraphicsThread" || name == "PrepareNextFrame" || name == "SubmitFrame" ||
        name == "StopOnGraphicsThread") {
        return Display(line, a);
    }
    if (name == "GetMeshInfos" || name == "AcquireMesh" || name == "ReleaseMesh") {
        return Meshing(line, a);
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (name.rfind("Veyra_", 0) == 0) {
        if (!tracehost::CallTracedExport(m_Exports, name, a, m_Arena)) {
            hoststream::Diverge(index, "", name, "no such export",
                                "the plug-in lacks an export the recording calls");
        }
        return true;
    }
    *error = "line " + std::to_string(line.number) + ": the recording calls " + name +
             ", which xrhost does not make";
    return false;
}

// The input subsystem goes through its client, the others straight to the record the plug-in
// registered. Of several registrations with the same id the last one is used, since the loop does
// not stop at a match.
bool Replayer::Lifecycle(const TraceLine& line, const Json& a) {
    const std::string subsystem = Text(a, 0);
    const uint64_t handle = Number(a, 1);
    const std::string& name = line.name;
    if (subsystem == "MagicLeap-Input") {
        if (m_Input == nullptr) m_Input = std::make_unique<veyrahost::InputClient>(*m_Host, handle);
        if (name == "Initialize") m_Input->Initialize();
        if (name == "Start") m_Input->Start();
        if (name == "Stop") m_Input->Stop();
        if (name == "Shutdown") m_Input->Shutdown();
        return true;
    }
    const veyrahost::LifecycleProvider* provider = nullptr;
    for (const auto& registration : m_Host->LifecycleRegistrations()) {
        if (registration.id == subsystem) provider = registration.provider;
    }
    // Checks the one entry that is about to be called. The final branch stands for Shutdown, which
    // holds because Dispatch sends only the four lifecycle names here.
    const bool registered =
        provider != nullptr && (name == "Initialize" ? provider->Initialize != nullptr
                                : name == "Start"    ? provider->Start != nullptr
                                : name == "Stop"     ? provider->Stop != nullptr
                                                     : provider->Shutdown != nullptr);
    if (!registered) {
        // The index comes from the line's address, so the line has to be the element of
        // m_Trace.lines itself; a copy would give a meaningless index.
        hoststream::Diverge(static_cast<size_t>(&line - m_Trace.lines.data()), "provider",
                            "a lifecycle record with " + name, "none",
                            "the plug-in registered no lifecycle entry the recording calls");
        return true;
    }
    if (name == "Initialize") provider->Initialize(handle, provider->userData);
    if (name == "Start") provider->Start(handle, provider->userData);
    if (name == "Stop") provider->Stop(handle, provider->userData);
    if (name == "Shutdown") provider->Shutdown(handle, provider->userData);
    return true;
}

bool Replayer::Display(const TraceLine& line, const Json& a) {
    const veyrahost::GraphicsThreadProvider* provider = nullptr;
    // As in Lifecycle, the last matching registration is used. The cast relies on a display
    // registration's callbacks being a GraphicsThreadProvider record.
    for (const auto& registration : m_Host->ProviderRegistrations()) {
        if (registration.via == veyrahost::HostInterface::Display) {
            provider =
                static_cast<const veyrahost::GraphicsThreadProvider*>(registration.callbacks);
        }
    }
    if (provider == nullptr) {
        hoststream::Diverge(static_cast<size_t>(&line - m_Trace.lines.data()), "provider",
                            "a graphics-thread provider", "none",
                            "the plug-in registered no graphics-thread provider");
        return true;
    }
    if (m_Graphics == nullptr) m_Graphics = std::make_unique<veyrahost::GraphicsThread>();
    const uint64_t handle = Number(a, 0);
    const std::string& name = line.name;
    // The call is made on the graphics thread, whose name the comparison checks. The lambda
    // captures this function's locals by reference, so it relies on Run not returning before the
    // call is done.
    m_Graphics->Run([&] {
        if (name == "StartOnGraphicsThread") {
            veyrahost::GraphicsThreadStartRecord record{};
            // Only whether a record was passed is taken from the recording; the record itself
            // starts zeroed.
            const bool given = a.size() > 1 && !a[1].is_null();
            provider->StartOnGraphicsThread(handle, provider->userData, given ? &record : nullptr);
        } else if (name == "PrepareNextFrame") {
            veyrahost::FrameHints hints{};
            // The hints are input to the plug-in, so their recorded values are decoded. The
            // descriptor passed after them takes only its presence from the recording.
            const bool given = a.size() > 1 && a[1].is_object();
            if (given) {
                veyratrace::DecodeRecord(veyratrace::LayoutOf<veyrahost::FrameHints>(), a[1],
                                         &hints, tracehost::Books(), m_Arena, "hints");
            }
            provider->PrepareNextFrame(handle, provider->userData, given ? &hints : nullptr,
                                       a.size() > 2 && !a[2].is_null() ? &m_Next : nullptr);
        } else if (name == "SubmitFrame") {
            provider->SubmitFrame(handle, provider->userData);
        } else {
            provider->StopOnGraphicsThread(handle, provider->userData);
        }
    });
    return true;
}

bool Replayer::Meshing(const TraceLine& line, const Json& a) {
    if (m_Mesh == nullptr) m_Mesh = std::make_unique<veyrahost::MeshingClient>(*m_Host);
    if (line.name == "GetMeshInfos") {
        veyrahost::MeshInfoOutput output;
        // The recorded input also tells how the host's side answered: the text "refused" makes
        // this output refuse again, and null passes no output at all.
        output.refuse = Text(a, 1) == "refused";
        m_Mesh->GetMeshInfos(a.size() > 1 && a[1].is_null() ? nullptr : &output);
        return true;
    }
    // Stays zero when the recording gives no id.
    veyrahost::MeshId id{};
    if (a.size() > 1) {
        veyratrace::DecodeRecord(veyratrace::LayoutOf<veyrahost::MeshId>(), a[1], &id,
                                 tracehost::Books(), m_Arena, "id");
    }
    if (line.name == "AcquireMesh") {
        veyrahost::MeshOutput output;
        m_Mesh->AcquireMesh(id, &output);
    } else {
        m_Mesh->ReleaseMesh(id);
    }
    return true;
}

// The report is the JSON text that the trace core kept. Text that is not an object is printed as
// it stands; otherwise strings appear without quotes, numbers as written, and an absent key as
// nothing.
void PrintDivergence() {
    char text[8192];
    veyratrace_divergence(text, sizeof text);
    const Json report = Json::parse(text, nullptr, false);
    if (!report.is_object()) {
        std::printf("  divergence: %s\n", text);
        return;
    }
    const auto get = [&](const char* key) {
        const auto found = report.find(key);
        if (found == report.end()) return std::string();
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    std::printf("  first divergence, in frame %s (%s side, trace line %s):\n", get("frame").c_str(),
                get("stream").c_str(), get("line").c_str());
    std::printf("    call:     %s (thread %s)\n", get("call").c_str(), get("thread").c_str());
    if (!get("field").empty()) std::printf("    field:    %s\n", get("field").c_str());
    std::printf("    expected: %s\n", get("expected").c_str());
    std::printf("    got:      %s\n", get("got").c_str());
    std::printf("    %s\n", get("what").c_str());
}

}  // namespace

// From PrepareRunLocation on, every way out first calls CleanUpRunLocation, including the one
// where the preparation itself failed; a new early return has to do the same. Unreadable input
// gives kExitUsage, and a plug-in or platform that cannot be set up gives kExitNoPlugin.
int RunReplay(const XrHostOptions& options) {
    veyratrace::TraceFile trace;
    std::string error;
    if (!veyratrace::ReadTraceFile(options.replayPath, &trace, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return kExitUsage;
    }
    TraceSetting setting;
    if (!ReadTraceHeader(trace.header, &setting, &error)) {
        std::fprintf(stderr, "xrhost: %s: %s\n", options.replayPath.c_str(), error.c_str());
        return kExitUsage;
    }
    std::error_code ignored;
    // Both paths are taken before the run location is prepared: the trace's name no longer depends
    // on the working directory, and the clean-up is given the directory the run started in.
    const std::string tracePath = std::filesystem::absolute(options.replayPath, ignored).string();
    const std::string startDirectory = std::filesystem::current_path(ignored).string();
    std::vector<std::string> leftOut;
    // Libraries the recording did not offer are withheld now too, so that the plug-in meets the
    // same set. With two of the known libraries in the header, all the others go into leftOut.
    for (const char* library : kDeviceLibraries) {
        bool offered = false;
        for (const std::string& name : setting.libraries) offered = offered || name == library;
        if (!offered) leftOut.push_back(library);
    }
    RunLocation location;
    const std::string platform =
        options.vendorDir.empty() ? ReplayPlatformFolder() : options.vendorDir;
    if (!PrepareRunLocation(options.pluginPath, platform, leftOut, &location, &error)) {
        CleanUpRunLocation(location, startDirectory);
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return kExitNoPlugin;
    }
    // A library left out on purpose may be absent; one the recording offered may not.
    for (const DeviceLibrary& library : location.libraries) {
        if (!library.present && !library.leftOut) {
            CleanUpRunLocation(location, startDirectory);
            std::fprintf(stderr, "xrhost: the replay platform lacks %s in %s\n",
                         library.name.c_str(), location.vendorDir.c_str());
            return kExitNoPlugin;
        }
    }
    char message[1024];
    if (veyratrace_replay_start(tracePath.c_str(), message, sizeof message) != 0) {
        CleanUpRunLocation(location, startDirectory);
        std::fprintf(stderr, "xrhost: %s\n", message);
        return kExitUsage;
    }
    // The stream keeps this pointer until Stop, and trace lives to the end of the function. The
    // trace core was given the file's path instead.
    hoststream::StartReplay(&trace);
    if (!options.quiet) {
        std::printf("xrhost: replaying %s: scenario \"%s\", %u frames, %zu lines\n",
                    tracePath.c_str(), setting.scenario.c_str(), setting.frames,
                    trace.lines.size());
        std::printf("plug-in: %s\nreplay platform: %s\n", location.pluginPath.c_str(),
                    location.vendorDir.c_str());
    }
    bool ran = false;
    std::vector<veyrahost::ContractViolation> violations;
    {
        // The scope destroys the replayer, and with it the host and its clients, before the run
        // location is cleaned up. The violations are copied out first because they belong to the
        // replayer.
        Replayer replayer(trace, setting, location);
        ran = replayer.Run(&error);
        violations = replayer.ContractViolations();
        if (ran) veyratrace_finish(message, sizeof message);
        hoststream::Stop();
        if (!ran) veyratrace_finish(message, sizeof message);
    }
    CleanUpRunLocation(location, startDirectory);
    if (!ran) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return kExitUsage;
    }
    // Contract problems are printed but leave the exit code alone. The count covers all of them,
    // the list at most ten.
    if (!violations.empty()) {
        std::printf("replay: contract problems the host saw: %zu\n", violations.size());
        for (size_t i = 0; i < violations.size() && i < 10; ++i) {
            std::printf("  %s\n", veyrahost::DescribeViolation(violations[i]).c_str());
        }
    }
    // Asked only after the trace core has finished, so that a divergence noted as late as that
    // still decides the result.
    if (veyratrace_diverged() != 0) {
        std::printf("replay: the plug-in diverged from the recording\n");
        PrintDivergence();
        std::printf("  result: replay diverged (exit %d)\n", kExitReplayDiverged);
        std::fflush(stdout);
        return kExitReplayDiverged;
    }
    std::printf("replay: clean, every call of %u frames as recorded (%zu lines)\n", setting.frames,
                trace.lines.size());
    std::printf("  result: clean replay (exit %d)\n", kExitClean);
    return kExitClean;
}
