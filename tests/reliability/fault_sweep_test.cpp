// The fault sweep: one xrhost session per platform function the plug-in
// calls (as a clean session's call counts list them) and per way of
// failing: the function fails for the whole run, or from one frame on and
// recovers later; a function that hands out a handle fails the same two
// ways by handing out no handle and a handle never issued. Every case runs
// in a child process of its own, several at a time; their table (function,
// mode, outcome) is written to fault-sweep.md and fault-sweep.json beside
// the test reports, and each case is a test that holds it to what the
// design promises for that function.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fault_expectations.h"
#include "simdevice/fault_control.h"
#include "xrhost_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Mode { WholeRun, Recovers };
// The values of SimHandleFault, 0 the result code.
enum class Kind : uint32_t { Result = 0, NoHandle = 1, NeverIssued = 2 };

struct SweepCase {
    std::string function;
    Mode mode;
    Kind kind;
    uint32_t first = 0, last = 0;  // the fault's frames
    // What the run showed.
    XrHostRun run;
    std::vector<std::string> problems;
    uint32_t faultLines = 0;             // errors and warnings in the fault's frames
    std::set<std::string> changed;       // subsystems whose series differ from the clean run
    std::set<std::string> notRecovered;  // affected subsystems not healthy at the end
};

const char* ModeName(Mode mode) { return mode == Mode::WholeRun ? "whole run" : "recovers"; }
const char* KindName(Kind kind) {
    return kind == Kind::Result     ? "UnspecifiedFailure"
           : kind == Kind::NoHandle ? "noHandle"
                                    : "neverIssued";
}

std::string CaseName(const SweepCase& c) {
    std::string name = c.function + (c.mode == Mode::WholeRun ? "_WholeRun" : "_Recovers");
    if (c.kind == Kind::NoHandle) name += "_NoHandle";
    if (c.kind == Kind::NeverIssued) name += "_NeverIssued";
    return name;
}

bool HandsOutHandle(const std::string& function) {
#define SWEEP_HANDLE_FUNCTION(name) \
    if (function == #name) return true;
    SIMDEVICE_HANDLE_FUNCTIONS(SWEEP_HANDLE_FUNCTION)
#undef SWEEP_HANDLE_FUNCTION
    return false;
}

struct Sweep {
    std::string scratch;
    json baseScenario;
    XrHostRun clean;
    uint32_t frames = 0;
    std::vector<SweepCase> cases;
    std::string setupProblem;
};

Sweep g_Sweep;

// The subsystems' series in session.json.
const std::map<std::string, std::vector<std::string>>& SubsystemSeries() {
    static const std::map<std::string, std::vector<std::string>> series = {
        {"display", {"framesBegun", "framesEnded", "passes"}},
        {"input", {"devicesConnected", "featuresReported"}},
        {"perception", {"headHost"}},
        {"meshing", {"meshBlocks", "meshVertices"}},
        {"imagetracking", {"imagesAdded", "imagesUpdated", "imagesRemoved"}},
        {"gestures", {"keyPoseEvents", "touchpadEvents"}},
    };
    return series;
}

double Sum(const std::vector<double>& values, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i <= to && i < values.size(); ++i) sum += values[i];
    return sum;
}

// Whether a subsystem is working at the end of the run as in the clean run:
// the same frames ended, devices connected, head pose, mesh, image updates
// in the last frames, and the same gesture events after the fault.
bool Healthy(const std::string& subsystem, const json& run, const json& clean, uint32_t frames,
             uint32_t faultEnd) {
    const size_t last = frames, from = frames - 19;
    auto same = [&](const std::string& name, size_t a, size_t b) {
        return Sum(Series(run, name), a, b) == Sum(Series(clean, name), a, b);
    };
    if (subsystem == "display")
        return same("framesEnded", from, last) && same("passes", from, last);
    if (subsystem == "input") {
        return Series(run, "devicesConnected")[last] == Series(clean, "devicesConnected")[last] &&
               same("featuresReported", last, last);
    }
    if (subsystem == "perception") return Series(run, "headHost")[last] >= 0;
    if (subsystem == "meshing") return same("meshBlocks", last, last);
    if (subsystem == "imagetracking") return same("imagesUpdated", from, last);
    if (subsystem == "gestures") {
        const size_t after = std::min<size_t>(faultEnd + 2, frames + 1);
        return same("keyPoseEvents", after, frames + 1) &&
               same("touchpadEvents", after, frames + 1);
    }
    return false;
}

void Judge(SweepCase& c) {
    const XrHostRun& run = c.run;
    const FaultExpectation expectation = ExpectationFor(c.function, static_cast<uint32_t>(c.kind));
    if (run.signal != 0) c.problems.push_back("ended by signal " + std::to_string(run.signal));
    if (run.Crashed() && run.signal == 0) {
        c.problems.push_back("exit code " + std::to_string(run.exitCode));
    }
    if (!run.sanitizerReport.empty()) c.problems.push_back("sanitizer: " + run.sanitizerReport);
    if (run.session.is_null()) {
        c.problems.push_back("no session.json");
        return;
    }
    const json& summary = run.session["summary"];
    if (summary["contractProblems"] != 0) {
        c.problems.push_back("contract problems: " + summary["contractProblems"].dump());
    }
    for (const json& line : run.session["logLines"]) {
        const uint32_t frame = line["frame"];
        if (frame >= c.first && frame <= c.last) ++c.faultLines;
    }
    if (expectation.logs && c.faultLines == 0) {
        c.problems.push_back("no error or warning line names the failure");
    }
    if (!expectation.logs && c.faultLines != 0) {
        c.problems.push_back("a failure the design does not log left " +
                             std::to_string(c.faultLines) + " log lines");
    }
    for (const auto& [subsystem, names] : SubsystemSeries()) {
        for (const std::string& name : names) {
            if (Series(run.session, name) != Series(g_Sweep.clean.session, name)) {
                c.changed.insert(subsystem);
            }
        }
    }
    for (const std::string& subsystem : c.changed) {
        if (expectation.affects.count(subsystem) == 0) {
            c.problems.push_back(subsystem + " changed although it does not depend on " +
                                 c.function);
        }
    }
    if (c.mode != Mode::Recovers) return;
    // After the fault: each affected subsystem works again where the design
    // retries; the others may stay degraded, but nothing outside the fault
    // fails unexpectedly where the design recovers.
    for (const std::string& subsystem : c.changed) {
        if (!Healthy(subsystem, run.session, g_Sweep.clean.session, g_Sweep.frames, c.last)) {
            c.notRecovered.insert(subsystem);
        }
    }
    if (expectation.recovers) {
        for (const std::string& subsystem : c.notRecovered) {
            c.problems.push_back(subsystem + " did not work again after the fault");
        }
        if (summary["unexpectedFailures"] != 0) {
            c.problems.push_back("failures after the fault: " +
                                 summary["unexpectedFailures"].dump());
        }
    }
}

std::string Joined(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text.empty() ? "-" : text;
}

void WriteTable() {
    json table = json::array();
    std::ostringstream md;
    md << "# Fault sweep\n\n"
       << g_Sweep.cases.size() << " cases over " << g_Sweep.frames
       << "-frame sessions. Recovering faults cover frames A to B; whole-run faults every frame "
          "from the set-up to the tear-down.\n\n"
       << "| function | mode | fault | frames | exit | log lines in the fault | changed | "
          "not working again | outcome |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const SweepCase& c : g_Sweep.cases) {
        std::string outcome = c.problems.empty() ? "ok" : "";
        for (const std::string& problem : c.problems)
            outcome += (outcome.empty() ? "" : "; ") + problem;
        const FaultExpectation expectation =
            ExpectationFor(c.function, static_cast<uint32_t>(c.kind));
        const std::string recovery =
            c.mode == Mode::WholeRun ? ""
                                     : (expectation.recovers ? "" : " (" + expectation.why + ")");
        md << "| " << c.function << " | " << ModeName(c.mode) << " | " << KindName(c.kind) << " | "
           << c.first << " to " << c.last << " | " << c.run.exitCode << " | " << c.faultLines
           << " | " << Joined(c.changed) << " | " << Joined(c.notRecovered) << recovery << " | "
           << outcome << " |\n";
        table.push_back({{"function", c.function},
                         {"mode", ModeName(c.mode)},
                         {"fault", KindName(c.kind)},
                         {"frames", {c.first, c.last}},
                         {"exitCode", c.run.exitCode},
                         {"signal", c.run.signal},
                         {"logLinesInFault", c.faultLines},
                         {"changed", c.changed},
                         {"notWorkingAgain", c.notRecovered},
                         {"recoveryExpected", expectation.recovers},
                         {"problems", c.problems},
                         {"outcome", c.problems.empty() ? "ok" : "failed"}});
    }
    const fs::path folder = ResultsFolder();
    WriteText((folder / "fault-sweep.md").string(), md.str());
    WriteText((folder / "fault-sweep.json").string(), table.dump(1));
}

// The cases from the clean session's call table: each function called in a
// frame of the session, the set-up or the tear-down.
void PlanCases() {
    const json& functions = g_Sweep.clean.session["deviceFunctions"];
    const uint32_t frames = g_Sweep.frames;
    for (const auto& [name, calls] : functions.items()) {
        const uint32_t firstCall = calls.value("firstFrame", 0u);
        const uint32_t lastCall = calls.value("lastSessionFrame", 0u);
        // Recovering faults start soon after a function in steady use has
        // begun to work, or at the first call of one used once, and end a
        // second later.
        const uint32_t start = lastCall > 120 ? firstCall + 10 : firstCall;
        const uint32_t end = std::min(start + 60, frames + 1);
        std::vector<Kind> kinds = {Kind::Result};
        if (HandsOutHandle(name)) {
            kinds.push_back(Kind::NoHandle);
            kinds.push_back(Kind::NeverIssued);
        }
        for (Kind kind : kinds) {
            for (Mode mode : {Mode::WholeRun, Mode::Recovers}) {
                SweepCase c;
                c.function = name;
                c.mode = mode;
                c.kind = kind;
                c.first = mode == Mode::WholeRun ? 0 : start;
                c.last = mode == Mode::WholeRun ? frames + 1 : end;
                g_Sweep.cases.push_back(c);
            }
        }
    }
}

void RunCase(SweepCase& c) {
    json scenario = g_Sweep.baseScenario;
    json fault = {{"function", c.function}, {"frames", {c.first, c.last}}};
    if (c.kind == Kind::Result) fault["result"] = "UnspecifiedFailure";
    if (c.kind == Kind::NoHandle) fault["handle"] = "noHandle";
    if (c.kind == Kind::NeverIssued) fault["handle"] = "neverIssued";
    scenario["faults"] = json::array({fault});
    const fs::path folder = fs::path(g_Sweep.scratch) / CaseName(c);
    fs::create_directories(folder);
    const std::string path = (folder / "scenario.json").string();
    WriteText(path, scenario.dump(1));
    c.run = RunXrHost((folder / "out").string(), {"--scenario", path});
    Judge(c);
}

void RunSweep() {
    g_Sweep.scratch = ScratchFolder("fault-sweep");
    std::ifstream base(SWEEP_SCENARIO);
    g_Sweep.baseScenario = json::parse(base, nullptr, false);
    if (g_Sweep.baseScenario.is_discarded()) {
        g_Sweep.setupProblem = "cannot read " SWEEP_SCENARIO;
        return;
    }
    g_Sweep.frames = g_Sweep.baseScenario["session"]["frames"];
    g_Sweep.clean = RunXrHost(g_Sweep.scratch + "/clean", {"--scenario", SWEEP_SCENARIO});
    if (g_Sweep.clean.exitCode != 0 || g_Sweep.clean.session.is_null()) {
        g_Sweep.setupProblem = "the clean session did not end clean:\n" + g_Sweep.clean.output;
        return;
    }
    PlanCases();
    RunParallel(g_Sweep.cases.size(), SweepWorkers(), [](size_t i) { RunCase(g_Sweep.cases[i]); });
    WriteTable();
}

class SweepCaseTest : public testing::Test {
public:
    explicit SweepCaseTest(const SweepCase* c) : m_Case(c) {}
    void TestBody() override {
        std::string problems;
        for (const std::string& problem : m_Case->problems) problems += "\n  " + problem;
        EXPECT_TRUE(m_Case->problems.empty())
            << m_Case->function << ", " << ModeName(m_Case->mode) << ", " << KindName(m_Case->kind)
            << ", frames " << m_Case->first << " to " << m_Case->last << ":" << problems
            << "\n--- xrhost output (tail) ---\n"
            << m_Case->run.output.substr(
                   m_Case->run.output.size() > 3000 ? m_Case->run.output.size() - 3000 : 0);
    }

private:
    const SweepCase* m_Case;
};

TEST(FaultSweep, CoversEveryCalledFunctionFromACleanSession) {
    ASSERT_TRUE(g_Sweep.setupProblem.empty()) << g_Sweep.setupProblem;
    // A session that calls fewer functions than the plug-in's hot paths
    // would leave most of the sweep out.
    EXPECT_GE(g_Sweep.clean.session["deviceFunctions"].size(), 40u);
    for (const auto& [name, calls] : g_Sweep.clean.session["deviceFunctions"].items()) {
        EXPECT_TRUE(HasExpectation(name)) << name << " is called but has no expectation";
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    RunSweep();
    for (const SweepCase& c : g_Sweep.cases) {
        testing::RegisterTest("FaultSweepCase", CaseName(c).c_str(), nullptr, nullptr, __FILE__,
                              __LINE__, [&c]() -> testing::Test* { return new SweepCaseTest(&c); });
    }
    return RUN_ALL_TESTS();
}
