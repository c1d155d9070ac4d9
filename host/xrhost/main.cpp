// xrhost: loads the plug-in as the engine does, over the simulated device,
// runs one scenario frame by frame through every subsystem, prints what each
// did with what its values mean, and writes session.json, report.html, the
// room mesh and the chosen eye layers into the output folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "device_watch.h"
#include "options.h"
#include "output_folder.h"
#include "report_html.h"
#include "run_location.h"
#include "scenario.h"
#include "session.h"
#include "session_json.h"
#include "simdevice/control.h"
#include "terminal.h"
#include "trace_recording.h"
#include "trace_replay.h"
#include "vendor_report.h"
#include "version.h"
#include "veyrahost/host_simulator.h"

namespace {

// Prints to stderr and hands back the code it was given, so a caller can end with "return
// Fail(...)". It cleans nothing up: once PrepareRunLocation has been called, main calls
// CleanUpRunLocation before it returns through here.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "xrhost: %s\n", message.c_str());
    return code;
}

// Without --scenario the built-in text goes through the same parser as a file would, so both fail
// with a message in *error. A path the file system cannot make absolute is passed on as it was
// typed, so that the loader reports on the name the user gave.
bool LoadScenario(const XrHostOptions& options, Scenario* scenario, std::string* error) {
    if (options.scenarioPath.empty()) {
        return ParseScenario(DefaultScenarioText(), "built-in default scenario", scenario, error);
    }
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(options.scenarioPath, ignored).string();
    return LoadScenarioFile(ignored ? options.scenarioPath : path, scenario, error);
}

// The frames --capture names must lie in the session as it will run.
bool CheckCapture(const XrHostOptions& options, uint32_t frames, std::string* error) {
    // Without --capture there is nothing to check. Only the upper end is tested below, because
    // ParseCapture has already refused frame 0. The last frame counts as inside: in a session of
    // 100 frames 100 passes and 101 fails.
    if (!options.capture) return true;
    for (uint32_t frame : *options.capture) {
        if (frame > frames) {
            *error = "--capture frame " + std::to_string(frame) + " lies past the session's " +
                     std::to_string(frames) + " frames";
            return false;
        }
    }
    return true;
}

// Expects the frame count of the session as it runs, which --frames may have changed, and a host
// whose plug-in is already loaded, since the registered providers are listed at the end.
void PrintHeader(const Scenario& scenario, uint32_t frames, const RunLocation& location,
                 const veyrahost::HostSimulator& host) {
    // The cast keeps the division from dropping the fraction: 90 frames at 60 Hz print as 1.50 s,
    // where whole numbers would give 1.
    std::printf("xrhost: scenario \"%s\" (%s): %u frames at %u Hz, %.2f s of simulated time\n",
                scenario.name.c_str(), scenario.source.c_str(), frames, scenario.frameRate,
                double(frames) / scenario.frameRate);
    if (!scenario.description.empty()) std::printf("  %s\n", scenario.description.c_str());
    std::printf("plug-in: %s\n", location.pluginPath.c_str());
    std::printf("device libraries in %s%s:\n", location.vendorDir.c_str(),
                location.vendorFolderFound ? "" : " (no such folder)");
    for (const DeviceLibrary& library : location.libraries) {
        // The scenario's choice is tested first, so a library that is both absent and left out is
        // shown as left out, not as missing. The warning in main draws the same distinction.
        std::printf("  %-22s %s\n", library.name.c_str(),
                    library.leftOut   ? "left out by the scenario"
                    : library.present ? "present"
                                      : "missing");
    }
    std::printf(
        "poses: the device reports right-handed poses (x right, y up, -z ahead); the engine's\n"
        "  host convention is left-handed (z ahead), so the plug-in negates position z and\n"
        "  rotation z and w. Values marked \"device\" are the simulated device's, \"host\" what\n"
        "  the plug-in reports to the engine.\n");
    const auto registrations = host.LifecycleRegistrations();
    std::printf("providers registered: %zu\n", registrations.size());
    for (const auto& registration : registrations) {
        std::printf("  %s / %s (through the %s interface)\n", registration.plugin.c_str(),
                    registration.id.c_str(), veyrahost::InterfaceName(registration.via));
    }
}

// Reads the ledger after the session. The totals cover each row, so the set-up row and the
// tear-down row count along with the frames between them.
void PrintLedger(const SessionContext& session) {
    const Ledger& ledger = session.Meter();
    PrintHeading("ledger",
                 "time and heap allocations in each provider callback and export, over the "
                 "session");
    std::printf("  %-46s %8s %10s %12s %12s\n", "entry", "calls", "mean us", "most us/frame",
                "allocations");
    for (uint32_t slot = 0; slot < ledger.Entries().size(); ++slot) {
        const Ledger::Cell total = ledger.Total(slot);
        // Skips entries that were not called, which also keeps the mean below from dividing by
        // zero.
        if (total.calls == 0) continue;
        const std::string allocations =
            PluginAllocationsCounted() ? std::to_string(total.allocations) : "not counted";
        // The mean is per call, the next column per frame: 4 calls taking 10,000 ns together show
        // a mean of 2.50 us, but if they ran in one frame, that frame's figure is 10.0 us. An
        // entry called several times a frame can thus show a maximum far above its mean without a
        // single slow call.
        std::printf("  %-46s %8u %10.2f %12.1f %12s\n", ledger.Entries()[slot].c_str(), total.calls,
                    double(total.nanoseconds) / 1000.0 / total.calls,
                    double(ledger.MaxNanoseconds(slot)) / 1000.0, allocations.c_str());
    }
    uint64_t calls = 0, measured = 0;
    for (uint32_t slot = 0; slot < ledger.Entries().size(); ++slot) {
        calls += ledger.Total(slot).calls;
        measured += ledger.Total(slot).nanoseconds;
    }
    const double overhead = ledger.OverheadNanosecondsPerCall();
    // The share is the cost of one measurement times the number of calls, over the measured time:
    // 50 ns for each of 1,000 calls in 1,000,000 ns measured gives 5.00 %. With nothing measured
    // it prints 0 and skips the division.
    std::printf(
        "  the ledger's own cost: about %.0f ns per measured call (%.2f %% of the measured "
        "time); it allocates nothing while it measures\n",
        overhead, measured != 0 ? 100.0 * overhead * double(calls) / double(measured) : 0.0);
    if (!PluginAllocationsCounted()) {
        std::printf(
            "  allocations are not counted here: on Windows the plug-in carries its own "
            "allocator\n");
    }
}

void PrintApiTables() {
    PrintHeading("device functions", "how many of each API table's functions the plug-in called");
    for (const ApiTableCalls& table : ApiTableCallCounts()) {
        std::printf("  %-16s %-22s %2u of %2u functions called, %llu calls\n", table.table,
                    table.library, table.functionsCalled, table.functions,
                    static_cast<unsigned long long>(table.calls));
    }
}

// Failures grouped by what failed, with the frames they span, in order of
// their first frame.
void PrintFailures(const SessionContext& session) {
    if (session.Failures().empty()) return;
    PrintHeading("failures",
                 "what went wrong and in which frames (\"expected\": under a fault "
                 "the scenario injects)");
    // Points at the group's first failure instead of copying it, so the session's failure list
    // must not change while the groups are in use. It does not here: the session is const and has
    // finished running.
    struct Group {
        const Failure* first;
        uint32_t last;
        size_t count;
    };
    std::vector<Group> groups;
    for (const Failure& failure : session.Failures()) {
        // All three fields must agree, so the same failure inside and outside an injected fault
        // makes two groups, and the unexpected one stays visible. New groups go to the end, which
        // gives the order of first appearance.
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.first->subsystem == failure.subsystem && g.first->what == failure.what &&
                   g.first->expected == failure.expected;
        });
        if (same == groups.end()) {
            groups.push_back({&failure, failure.frame, 1});
        } else {
            // Takes the newest failure's frame without comparing, which relies on the list being
            // in frame order. Failures in frames 10, 11 and 40 become "10 to 40, 3 times": the
            // span may have gaps, which is why the count is kept beside it.
            same->last = failure.frame;
            ++same->count;
        }
    }
    // Bounds the printed list: of 45 groups the first 40 are shown and the closing line speaks of
    // 5 more kinds.
    constexpr size_t kShown = 40;
    for (size_t i = 0; i < groups.size() && i < kShown; ++i) {
        const Group& g = groups[i];
        std::printf("  frames %5u to %5u, %4zu times: %-13s %s%s\n", g.first->frame, g.last,
                    g.count, g.first->subsystem.c_str(), g.first->what.c_str(),
                    g.first->expected ? " (expected)" : "");
    }
    if (groups.size() > kShown) {
        std::printf("  ... and %zu more kinds (all in session.json)\n", groups.size() - kShown);
    }
}

// Call it after the last file has been written or has failed, since it prints both lists as they
// stand. The recording is null for a session that was not recorded, and its line is then left out.
void PrintSummary(const SessionContext& session, const OutputFolder& output,
                  const TraceRecording* recording, int exitCode) {
    const size_t unexpected = session.UnexpectedFailures();
    const size_t failures = session.FailureCount();
    PrintHeading("summary", "");
    std::printf("  frames: %u run, %.2f s simulated in %.2f s (%.0f frames/s)\n", session.Frames(),
                session.FrameSeconds(session.Frames()), session.WallSeconds(),
                session.WallSeconds() > 0 ? session.Frames() / session.WallSeconds() : 0.0);
    if (failures == 0) {
        std::printf("  failures: none\n");
    } else {
        // Failures under injected faults are found by subtraction: 7 failures of which 2 are
        // unexpected print as 5 and 2. Only the unexpected ones count against the exit code main
        // works out.
        std::printf("  failures: %zu (%zu under injected faults, %zu unexpected)\n", failures,
                    failures - unexpected, unexpected);
    }
    if (session.ContractProblemCount() == 0) {
        std::printf("  contract problems: none\n");
    } else {
        // The number of problems and the list of their texts are separate, and the list may be
        // shorter. With 300 counted and 100 listed, ten are printed, followed by "290 more" and
        // the note that session.json lists the first 100.
        constexpr size_t kShown = 10;
        std::printf("  contract problems: %llu\n",
                    static_cast<unsigned long long>(session.ContractProblemCount()));
        const auto& problems = session.ContractProblems();
        for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
            std::printf("    %s\n", problems[i].c_str());
        }
        if (session.ContractProblemCount() > kShown) {
            std::printf("    ... and %llu more (session.json lists the first %zu)\n",
                        static_cast<unsigned long long>(session.ContractProblemCount() - kShown),
                        problems.size());
        }
    }
    const auto& levels = session.LogLevels();
    // Picks four counters by index, so the order of the levels is fixed here: a change to the
    // numbering must be followed in this line. Indices 1 and 4 are not printed.
    std::printf("  log lines: %u errors, %u warnings, %u notices, %u unresolved symbols\n",
                levels[0], levels[2], levels[3], levels[5]);
    if (recording != nullptr) {
        // The two extra rows keep the divisor above zero and spread the bytes over set-up and
        // tear-down too: 10,200 bytes for 100 frames print as 100 per frame, rounded down.
        const uint32_t frames = session.Frames() + 2;  // with the set-up and the tear-down
        std::printf("  recording: %s, %llu lines, %llu bytes (%llu bytes per frame)\n",
                    recording->Path().c_str(), static_cast<unsigned long long>(recording->Lines()),
                    static_cast<unsigned long long>(recording->Bytes()),
                    static_cast<unsigned long long>(recording->Bytes() / frames));
    }
    std::printf("  files written:\n");
    for (const std::string& file : output.Written()) std::printf("    %s\n", file.c_str());
    for (const std::string& failure : output.Failures()) {
        std::printf("    NOT written: %s\n", failure.c_str());
    }
    std::printf("  result: %s (exit %d)\n",
                exitCode == kExitClean         ? "clean session"
                : exitCode == kExitWriteFailed ? "output not written"
                                               : "session not clean",
                exitCode);
}

}  // namespace

// Order matters throughout. The command line and scenario are checked before anything is created,
// the run folder is prepared before the plug-in is loaded, and the observers are added before the
// session runs. From PrepareRunLocation on, each return is preceded by CleanUpRunLocation, and a
// new early return must do the same.
int main(int argc, char** argv) {
    XrHostOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) return Fail(kExitUsage, error);
    // When several of these are given, help wins over version and version over replay. They return
    // before an output folder is created.
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        return kExitClean;
    }
    if (options.version) {
        return PrintVersion(options.pluginPath.empty() ? veyrahost::DefaultPluginPath()
                                                       : options.pluginPath);
    }
    // Leaves before a scenario is loaded, because a replay takes its scenario from the recording;
    // ParseOptions has already refused the options that would contradict it.
    if (!options.replayPath.empty()) return RunReplay(options);
    Scenario scenario;
    if (!LoadScenario(options, &scenario, &error)) return Fail(kExitUsage, error);
    // Has to wait for the scenario, whose length applies when --frames is absent, but comes before
    // the output folder so that a bad --capture leaves no folder behind.
    if (!CheckCapture(options, options.frames.value_or(scenario.frames), &error)) {
        return Fail(kExitUsage, error);
    }

    OutputFolder output;
    if (!output.Create(options.outDir, &error)) return Fail(kExitWriteFailed, error);
    std::error_code ignored;
    const std::string startDirectory = std::filesystem::current_path(ignored).string();
    const bool recording = !options.recordPath.empty();
    // The run folder becomes the current directory: the trace's path is the
    // user's, from where xrhost started.
    const std::string recordFile =
        recording ? std::filesystem::absolute(options.recordPath, ignored).string() : std::string();
    // The overload with an error code returns false instead of throwing, so a folder that cannot
    // be examined ends the run like one that does not exist. Nothing has been prepared yet, so
    // there is nothing to clean up.
    if (recording && !std::filesystem::is_directory(RecordingPlatformFolder(), ignored)) {
        return Fail(kExitNoPlugin, "no recording platform at " + RecordingPlatformFolder());
    }
    RunLocation location;
    if (!PrepareRunLocation(options.pluginPath, options.vendorDir, scenario.leftOut, &location,
                            &error, recording ? RecordingPlatformFolder() : std::string())) {
        // Cleans up after a failure as well, since the preparation may have got part of the way
        // before it gave up.
        CleanUpRunLocation(location, startDirectory);
        return Fail(kExitNoPlugin, error);
    }
    // A device the scenario does not leave out on purpose must be there.
    std::vector<std::string> missing;
    for (const DeviceLibrary& library : location.libraries) {
        if (!library.present && !library.leftOut) missing.push_back(library.name);
    }
    // A missing folder takes precedence in the message, as it already explains the missing
    // libraries. Either case stops the run only with --require-device; otherwise the line is a
    // warning and the session goes on without what is missing.
    if (!location.vendorFolderFound || !missing.empty()) {
        const std::string kind = options.requireDevice ? "error" : "warning";
        const std::string message =
            !location.vendorFolderFound
                ? kind + ": no vendor folder at " + location.vendorDir +
                      "; the plug-in runs without the device (--vendor-dir DIR names another)"
                : kind + ": " + std::to_string(missing.size()) + " device librar" +
                      (missing.size() == 1 ? "y" : "ies") + " missing in " + location.vendorDir;
        std::fprintf(stderr, "xrhost: %s\n", message.c_str());
        if (options.requireDevice) {
            CleanUpRunLocation(location, startDirectory);
            return kExitNoPlugin;
        }
    }

    // Declared before the host and the session, so it is destroyed after them: the session keeps a
    // pointer to it as an observer when recording.
    TraceRecording recorder;
    if (recording) {
        TraceSetting setting;
        setting.scenario = scenario.name;
        setting.frames = options.frames.value_or(scenario.frames);
        setting.host = options.host;
        // Names only the libraries the plug-in can really find in this run, so the recording's
        // setting describes the device as it was and not as the scenario's full list would have
        // it.
        for (const DeviceLibrary& library : location.libraries) {
            if (library.present && !library.leftOut) setting.libraries.push_back(library.name);
        }
        if (!recorder.Start(recordFile, setting, location, &error)) {
            CleanUpRunLocation(location, startDirectory);
            return Fail(kExitWriteFailed, error);
        }
    }

    // The simulated device is put in its starting state before the plug-in is loaded and can call
    // it. The reset goes first so that the remote setting is applied on top of it.
    sim_reset();
    sim_set_remote_configured(options.remoteConfigured ? 1 : 0);
    veyrahost::HostSimulator host(options.host);
    const bool loaded = recording ? LoadTracedPlugin(host, location.pluginPath, &error)
                                  : host.LoadPlugin(location.pluginPath, &error);
    if (!loaded) {
        CleanUpRunLocation(location, startDirectory);
        return Fail(kExitNoPlugin, "cannot load the plug-in " + location.pluginPath + ": " + error);
    }

    SessionContext session(host, scenario, options, location, output);
    DeviceWatch watch(session);
    session.AddObserver(&watch);
    if (!options.quiet) PrintHeader(scenario, session.Frames(), location, host);
    if (recording) session.AddObserver(&recorder);
    ProgressLine progress(session.Frames(), options.progress);
    session.Run([&progress](uint32_t frame) { progress.Update(frame); });
    progress.Finish();
    // A recording that cannot be completed does not end the run: it is noted as an output failure,
    // so the results are still written and the exit code becomes kExitWriteFailed.
    if (recording && !recorder.Finish(&error)) output.NoteFailure(error);

    if (!options.quiet) {
        for (const auto& section : session.Sections()) section->Print(session);
        PrintApiTables();
        PrintLedger(session);
        PrintFailures(session);
    }
    watch.Print();

    const std::string jsonPath = output.FileName("session.json");
    const std::string reportPath = output.FileName("report.html");
    // The document lists the session's files, itself and the report included, so both names are
    // added to a copy of the list before either file is written.
    std::vector<std::string> files = output.Written();
    files.push_back(jsonPath);
    files.push_back(reportPath);
    nlohmann::json document = SessionJson(session, files);
    document["resources"] = watch.DescribeResources();
    document["deviceFunctions"] = watch.DescribeFunctions();
    nlohmann::json providers = nlohmann::json::array();
    for (const auto& registration : host.LifecycleRegistrations()) {
        providers.push_back({{"plugin", registration.plugin},
                             {"id", registration.id},
                             {"via", veyrahost::InterfaceName(registration.via)}});
    }
    document["run"]["providers"] = providers;
    // Invalid UTF-8 in a string, which a log line or a path may contain, is replaced on output;
    // the library's default would throw here and lose the file. The report is built from the same
    // document, so each addition to it must come before this point.
    if (!output.WriteFile("session.json",
                          document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace),
                          &error)) {
        output.NoteFailure(error);
    }
    if (!output.WriteFile("report.html", ReportHtml(document), &error)) output.NoteFailure(error);
    CleanUpRunLocation(location, startDirectory);

    // Failures under injected faults do not spoil a clean session. An output failure outranks the
    // session's own result: a run with both unexpected failures and an unwritten file returns
    // kExitWriteFailed, and the summary tells the rest.
    const bool clean = session.UnexpectedFailures() == 0 && session.ContractProblemCount() == 0;
    const int exitCode = !output.Failures().empty() ? kExitWriteFailed
                         : clean                    ? kExitClean
                                                    : kExitSessionFailed;
    // The summary lists these too, but on stdout; repeating them on stderr keeps them visible when
    // stdout is redirected.
    for (const std::string& failure : output.Failures()) {
        std::fprintf(stderr, "xrhost: %s\n", failure.c_str());
    }
    PrintSummary(session, output, recording ? &recorder : nullptr, exitCode);
    return exitCode;
}
