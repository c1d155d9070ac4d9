/*
 * Turns a finished session into one JSON document. SessionJson first collects the lists and
 * totals, then assembles them, taking the per-frame data from FrameSeries, the call measurements
 * from LedgerJson and each section's own part from its Describe. FrameSeries turns the records
 * around, from one struct per frame into one array per field, so the same index in each series
 * means the same record. The session is only read here, so its counts have to be final before the
 * call.
 */
#include "session_json.h"

#include "allocation_meter.h"

using nlohmann::json;

// The names of levels 0 to 5 also serve as keys of the "logLines" objects, so they must stay
// distinct: with two equal names the later level would overwrite the earlier one. A level outside
// that range gives "other".
const char* LevelName(int32_t level) {
    switch (level) {
        case 0: return "error";
        case 1: return "level 1";
        case 2: return "warning";
        case 3: return "notice";
        case 4: return "level 4";
        case 5: return "unresolved symbol";
    }
    return "other";
}

namespace {

// Calls `field` once for each record, in record order, so all series have the same length and line
// up by index. Without records the result is an empty array, not null.
template <typename Field>
json Series(const SessionContext& session, Field field) {
    json values = json::array();
    for (const FrameRecord& record : session.Records()) values.push_back(field(record));
    return values;
}

json FrameSeries(const SessionContext& session) {
    json frames;
    frames["frame"] = Series(session, [](const FrameRecord& r) { return r.frame; });
    frames["time"] = Series(session, [](const FrameRecord& r) { return r.seconds; });
    frames["headDevice"] = Series(session, [](const FrameRecord& r) {
        return json::array({r.deviceHead[0], r.deviceHead[1], r.deviceHead[2], r.deviceHead[3]});
    });
    // A frame without a valid host pose gives null, since four zeros would read as a head at the
    // origin. The entry itself stays, or the later ones would shift against "frame".
    frames["headHost"] = Series(session, [](const FrameRecord& r) {
        return r.hostHeadValid
                   ? json::array({r.hostHead[0], r.hostHead[1], r.hostHead[2], r.hostHead[3]})
                   : json();
    });
    frames["displayed"] = Series(session, [](const FrameRecord& r) { return r.displayed; });
    frames["framesBegun"] = Series(session, [](const FrameRecord& r) { return r.framesBegun; });
    frames["framesEnded"] = Series(session, [](const FrameRecord& r) { return r.framesEnded; });
    frames["passes"] = Series(session, [](const FrameRecord& r) { return r.passes; });
    frames["singlePass"] = Series(session, [](const FrameRecord& r) { return r.singlePass; });
    // Unpacks the bit mask into a list of ids: a mask of 10 (binary 1010) gives [1, 3], and 0
    // gives an empty list. The loop stops at 32, the width of the mask, as a larger shift would be
    // undefined.
    frames["devicesConnected"] = Series(session, [](const FrameRecord& r) {
        json ids = json::array();
        for (uint32_t id = 0; id < 32; ++id) {
            if ((r.devicesConnected >> id) & 1u) ids.push_back(id);
        }
        return ids;
    });
    frames["featuresReported"] =
        Series(session, [](const FrameRecord& r) { return r.featuresReported; });
    frames["meshBlocks"] = Series(session, [](const FrameRecord& r) { return r.meshBlocks; });
    frames["meshVertices"] = Series(session, [](const FrameRecord& r) { return r.meshVertices; });
    frames["meshChanged"] = Series(session, [](const FrameRecord& r) { return r.meshChanged; });
    frames["imagesAdded"] = Series(session, [](const FrameRecord& r) { return r.imagesAdded; });
    frames["imagesUpdated"] = Series(session, [](const FrameRecord& r) { return r.imagesUpdated; });
    frames["imagesRemoved"] = Series(session, [](const FrameRecord& r) { return r.imagesRemoved; });
    frames["keyPoseEvents"] = Series(session, [](const FrameRecord& r) { return r.keyPoseEvents; });
    frames["touchpadEvents"] =
        Series(session, [](const FrameRecord& r) { return r.touchpadEvents; });
    json levels;
    // Makes one series per level out of the counters in each record. The bound has to match the
    // size of `logLines`, whose index is not checked.
    for (int32_t level = 0; level < 6; ++level) {
        levels[LevelName(level)] =
            Series(session, [level](const FrameRecord& r) { return r.logLines[level]; });
    }
    frames["logLines"] = levels;
    frames["faultActive"] = Series(session, [](const FrameRecord& r) { return r.faultActive; });
    frames["failures"] = Series(session, [](const FrameRecord& r) { return r.failures; });
    return frames;
}

// Gives each ledger entry twice: its totals over the session and its cells frame by frame. The
// totals come from Total and not from adding up the rows, so they do not depend on how many rows
// the ledger holds.
json LedgerJson(const SessionContext& session) {
    const Ledger& ledger = session.Meter();
    json totals = json::object(), perFrame = json::object();
    uint64_t measured = 0, calls = 0;
    for (uint32_t slot = 0; slot < ledger.Entries().size(); ++slot) {
        const std::string& name = ledger.Entries()[slot];
        const Ledger::Cell total = ledger.Total(slot);
        measured += total.nanoseconds;
        calls += total.calls;
        // Where allocations are not counted the value is null, so that a reader can tell "unknown"
        // from a measured 0. The per-frame series below follows the same rule.
        totals[name] = {
            {"calls", total.calls},
            {"nanoseconds", total.nanoseconds},
            {"maxNanosecondsInAFrame", ledger.MaxNanoseconds(slot)},
            {"allocations", PluginAllocationsCounted() ? json(total.allocations) : json()}};
        json callSeries = json::array(), timeSeries = json::array(),
             allocationSeries = json::array();
        // Without rows the loop does not run and the series stay empty, while the totals above are
        // still given.
        for (uint32_t frame = 0; frame < ledger.Rows(); ++frame) {
            const Ledger::Cell& cell = ledger.At(frame, slot);
            callSeries.push_back(cell.calls);
            timeSeries.push_back(cell.nanoseconds);
            allocationSeries.push_back(cell.allocations);
        }
        perFrame[name] = {{"calls", callSeries},
                          {"nanoseconds", timeSeries},
                          {"allocations", PluginAllocationsCounted() ? allocationSeries : json()}};
    }
    // The estimated cost of measuring, set against the time measured: 50 ns per call over 2,000
    // calls is 100,000 ns, which for 1,000,000 ns measured gives a share of 0.1. With nothing
    // measured the share is 0, as 0 / 0 would be NaN, which JSON cannot express.
    const double overhead = ledger.OverheadNanosecondsPerCall() * double(calls);
    return {{"entries", ledger.Entries()},
            {"allocationsCounted", PluginAllocationsCounted()},
            {"allocationsNote",
             PluginAllocationsCounted()
                 ? "heap allocations (operator new) on the calling thread during the call, the "
                   "plug-in's, the device's and the host entries' it calls"
                 : "not counted: on Windows the plug-in carries its own allocator"},
            {"overheadNanosecondsPerCall", ledger.OverheadNanosecondsPerCall()},
            {"measuredCalls", calls},
            {"measuredNanoseconds", measured},
            {"overheadShare", measured != 0 ? overhead / double(measured) : 0.0},
            {"totals", totals},
            {"frames", perFrame}};
}

}  // namespace

// The order of the assignments does not set the order in the output: nlohmann::json keeps object
// keys sorted by name.
json SessionJson(const SessionContext& session, const std::vector<std::string>& files) {
    const Scenario& scene = session.Scene();
    const RunLocation& location = session.Location();
    // Lists start as json::array() because a default json is null: an empty list then comes out as
    // [] and tools can loop over it unchecked.
    json libraries = json::array();
    for (const DeviceLibrary& library : location.libraries) {
        libraries.push_back({{"name", library.name},
                             {"file", library.file},
                             {"present", library.present},
                             {"leftOut", library.leftOut}});
    }
    json subsystems = json::array();
    for (const auto& section : session.Sections()) subsystems.push_back(section->Name());
    json failures = json::array();
    // These are the failures kept, which in a long session can be fewer than those counted. The
    // summary therefore gives both: with 500 counted and 200 kept, "failures" is 500 and
    // "failuresListed" 200.
    for (const Failure& f : session.Failures()) {
        failures.push_back({{"frame", f.frame},
                            {"subsystem", f.subsystem},
                            {"what", f.what},
                            {"underInjectedFault", f.expected}});
    }
    json lines = json::array();
    for (const auto& line : session.NotableLines()) {
        lines.push_back(
            {{"frame", line.frame}, {"level", LevelName(line.level)}, {"text", line.text}});
    }
    json levels;
    for (int32_t level = 0; level < 6; ++level)
        levels[LevelName(level)] = session.LogLevels()[level];
    json faults = json::array();
    for (const FunctionFault& fault : scene.faults) {
        // In these braces a list becomes an object only if each element is a pair that starts with
        // a string. The two frame numbers at the end therefore become an array, [first, last].
        faults.push_back({{"function", fault.function},
                          {"result", fault.result},
                          {"resultName", ResultCodeName(fault.result)},
                          {"frames", {fault.frames.first, fault.frames.last}}});
    }
    json sections = json::object();
    for (const auto& section : session.Sections()) {
        // Keyed by section name, so two sections with the same name would leave only the later
        // one's description.
        sections[section->Name()] = section->Describe(session);
    }
    const size_t unexpected = session.UnexpectedFailures();
    json document;
    document["scenario"] = {{"name", scene.name},
                            {"description", scene.description},
                            {"source", scene.source},
                            {"frames", session.Frames()},
                            {"frameRate", scene.frameRate},
                            {"faults", faults},
                            {"librariesLeftOut", scene.leftOut}};
    document["run"] = {
        {"plugin", location.pluginPath},
        {"vendorFolder", location.vendorDir},
        {"vendorFolderFound", location.vendorFolderFound},
        {"libraries", libraries},
        {"subsystems", subsystems},
#if defined(_WIN32)
        {"platform", "windows"},
#else
        {"platform", "linux"},
#endif
        {"wallSeconds", session.WallSeconds()}
    };
    // The unexpected failures are a subset of all failures, which keeps the unsigned subtraction
    // from wrapping: 7 failures, 2 of them unexpected, leave 5 under injected faults. Those 5 do
    // not count against "clean", which asks only for no unexpected failure and no contract
    // problem.
    document["summary"] = {{"frames", session.Frames()},
                           {"failures", session.FailureCount()},
                           {"failuresUnderInjectedFaults", session.FailureCount() - unexpected},
                           {"failuresListed", session.Failures().size()},
                           {"unexpectedFailures", unexpected},
                           {"contractProblems", session.ContractProblemCount()},
                           {"logLines", levels},
                           {"clean", unexpected == 0 && session.ContractProblemCount() == 0}};
    document["failures"] = failures;
    document["contractProblems"] = session.ContractProblems();
    document["logLines"] = lines;
    document["frames"] = FrameSeries(session);
    document["ledger"] = LedgerJson(session);
    document["sections"] = sections;
    document["files"] = files;
    return document;
}
