// xrhost's recordings and replays, run as child processes: each checked-in
// scenario recorded again matches its golden trace byte for byte, each golden
// trace replays clean against the current build, a longer recording with the
// platform's callbacks replays clean, and a recording changed after the fact
// (a device answer, a result code, a recorded input or host call, a call
// taken out) is caught at the right first divergence.
//
// The golden traces are recorded by the Linux build (scripts/refresh-golden).
// Run by the Windows build under Wine, the same cases show that the Windows
// build records what the Linux build recorded, byte for byte, and that the
// Linux build's recordings replay against the Windows build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "veyratrace/record_layout.h"

namespace fs = std::filesystem;
using veyratrace::Json;

namespace {

// Every checked-in scenario, each of which must have a golden trace.
std::vector<std::string> Scenarios() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VEYRA_SCENARIOS_DIR)) {
        const fs::path& path = entry.path();
        // Takes default.json but not a name with a second extension: default.extra.json has the
        // stem default.extra.
        if (path.extension() == ".json" && path.stem().extension().empty())
            names.push_back(path.stem().string());
    }
    // directory_iterator gives no fixed order; sorting keeps the order of the test cases stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string GoldenPath(const std::string& scenario) {
    return std::string(VEYRA_GOLDEN_DIR) + "/" + scenario + ".trace";
}

// Binary mode keeps a carriage return as part of its line, so the comparison stays exact on
// Windows too. A file that cannot be opened reads as no lines.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Binary mode again, so that Windows does not turn each newline into two bytes.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines) file << line << '\n';
}

// A folder of the test's own under the temporary folder.
class Scratch {
public:
    // The counter separates folders of the same name within one run, and whatever an earlier run
    // left under the path is removed first.
    explicit Scratch(const std::string& name) {
        m_Path =
            fs::temp_directory_path() / ("veyra-trace-" + name + "-" + std::to_string(++s_Count));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~Scratch() {
        // The error_code form reports a failure here instead of throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    std::string File(const std::string& name) const { return (m_Path / name).string(); }

private:
    fs::path m_Path;
    static inline int s_Count = 0;
};

// Walks to the end of the longer list, so a trace that merely stops early differs at its first
// missing line. Whole lines are compared, though the message shows only 300 characters of each. An
// empty result means alike.
std::string FirstDifference(const std::vector<std::string>& golden,
                            const std::vector<std::string>& recorded) {
    for (size_t i = 0; i < golden.size() || i < recorded.size(); ++i) {
        const std::string a = i < golden.size() ? golden[i] : "<end of file>";
        const std::string b = i < recorded.size() ? recorded[i] : "<end of file>";
        if (a == b) continue;
        return "line " + std::to_string(i + 1) + "\n  golden:   " + a.substr(0, 300) +
               "\n  recorded: " + b.substr(0, 300);
    }
    return {};
}

class GoldenTrace : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTrace, RecordingTheScenarioAgainGivesTheGoldenTrace) {
    const std::string scenario = GetParam();
    const std::vector<std::string> golden = ReadLines(GoldenPath(scenario));
    ASSERT_FALSE(golden.empty()) << "no golden trace " << GoldenPath(scenario) << " for scenarios/"
                                 << scenario << ".json (give it a line in scripts/refresh-golden)";
    // Parsed without exceptions: bad text gives a discarded value, which is no object and fails
    // the next check with the line shown. The frame count comes from this header so that the new
    // recording runs as long as the golden one.
    const Json header = Json::parse(golden[0], nullptr, false);
    ASSERT_TRUE(header.is_object() && header.contains("frames")) << golden[0];
    Scratch scratch(scenario);
    const ChildResult run =
        RunChild("xrhost", {"--quiet", "--no-progress", "--scenario",
                            std::string(VEYRA_SCENARIOS_DIR) + "/" + scenario + ".json", "--frames",
                            std::to_string(header["frames"].get<uint32_t>()), "--record",
                            scratch.File("recorded.trace"), "--out", scratch.File("out")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string difference =
        FirstDifference(golden, ReadLines(scratch.File("recorded.trace")));
    EXPECT_TRUE(difference.empty())
        << scenario << " no longer records its golden trace, first at " << difference
        << "\n(after an intended change: ./scripts/refresh-golden, and review the diff)";
}

TEST_P(GoldenTrace, ReplaysCleanAgainstThisBuild) {
    const ChildResult run = RunChild("xrhost", {"--replay", GoldenPath(GetParam())});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("replay: clean"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenTrace, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // A test name may hold only letters, digits and underscores, so a
                             // dash is replaced.
                             std::string name = info.param;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

TEST(Replay, ALongerRecordingWithTheDevicesCallbacksReplaysClean) {
    // Controllers connect, press buttons and swipe from frame 60 on: the
    // input service's callbacks are replayed into the plug-in.
    Scratch scratch("longer");
    const ChildResult record = RunChild(
        "xrhost", {"--quiet", "--no-progress", "--scenario",
                   std::string(VEYRA_SCENARIOS_DIR) + "/controllers.json", "--frames", "130",
                   "--record", scratch.File("controllers.trace"), "--out", scratch.File("out")});
    ASSERT_EQ(record.status, 0) << record.output;
    const std::vector<std::string> lines = ReadLines(scratch.File("controllers.trace"));
    // Counts lines whose first key is cb. Without one the replay could come out clean while
    // replaying no callback at all.
    size_t callbacks = 0;
    for (const std::string& line : lines) callbacks += line.rfind("{\"cb\":", 0) == 0 ? 1 : 0;
    EXPECT_GT(callbacks, 0u) << "the recording holds no controller callback";
    const ChildResult replay = RunChild("xrhost", {"--replay", scratch.File("controllers.trace")});
    EXPECT_EQ(replay.status, 0) << replay.output;
}

// ---- Divergences ------------------------------------------------------------

struct TraceLineAt {
    // Counts from 0 with the header as 0, so the line number in a report is index + 1.
    size_t index;
    uint32_t frame;
    Json json;
};

// The lines of a trace with their frames.
std::vector<TraceLineAt> Parse(const std::vector<std::string>& lines) {
    // Starts after the header, so element i holds the line with index i + 1. A frame entry sets
    // the frame for itself and the lines after it; those before the first one are in frame 0.
    std::vector<TraceLineAt> parsed;
    uint32_t frame = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        Json json = Json::parse(lines[i]);
        if (json.contains("frame")) frame = json["frame"].get<uint32_t>();
        parsed.push_back({i, frame, std::move(json)});
    }
    return parsed;
}

// The first line of `key` ("p", "h") naming `name` in `frame`, from `after` on.
const TraceLineAt* Find(const std::vector<TraceLineAt>& lines, const char* key, const char* name,
                        uint32_t frame, size_t after = 0,
                        const std::function<bool(const Json&)>& also = nullptr) {
    // Lines are tried in file order, so the first match wins, and null means there is none. The
    // result points into the list passed in and lasts only as long as it does.
    for (const TraceLineAt& line : lines) {
        if (line.index < after || line.frame != frame) continue;
        const auto found = line.json.find(key);
        if (found == line.json.end() || *found != name) continue;
        if (also && !also(line.json)) continue;
        return &line;
    }
    return nullptr;
}

// Serves both as what an edit predicts and as what the replay printed. In a prediction an empty
// side or call means it is not compared.
struct Divergence {
    uint32_t frame = 0;
    std::string side, call, field, expected, got;
    size_t line = 0;
};

// Gives the rest of the line after the first occurrence of mark, or nothing when it is absent. On
// a last line without a newline, end is npos and the length comes out far too large, which substr
// cuts to the end of the text.
std::string After(const std::string& text, const std::string& mark) {
    const size_t at = text.find(mark);
    if (at == std::string::npos) return {};
    const size_t end = text.find('\n', at);
    return text.substr(at + mark.size(), end - at - mark.size());
}

Divergence ReadReport(const std::string& output) {
    Divergence report;
    // Reads text of the form 2 (host: the number, then two characters skipped, then the word for
    // the side.
    std::istringstream head(After(output, "first divergence, in frame "));
    std::string side;
    head >> report.frame;
    head.ignore(2);  // " ("
    head >> report.side;
    report.line = static_cast<size_t>(std::stoul("0" + After(output, "trace line ").substr(0, 12)));
    const std::string call = After(output, "    call:     ");
    report.call = call.substr(0, call.find(" (thread"));
    report.field = After(output, "    field:    ");
    report.expected = After(output, "    expected: ");
    report.got = After(output, "    got:      ");
    return report;
}

// One change to a golden trace together with the divergence it must cause. Where a prediction
// names them, expected is what the edited trace holds and got is what the plug-in does in the
// replay.
struct Edit {
    const char* name;
    // Changes the lines and says where the replay must diverge.
    std::function<Divergence(std::vector<std::string>&, const std::vector<TraceLineAt>&)> apply;
};

const std::vector<Edit>& Edits() {
    static const std::vector<Edit> edits = {
        {"a device answer changed after the recording shows where the host receives it",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             // The plug-in is handed the edited 0.25 and passes it on, while the host line still
             // holds the old value. So the divergence is at the later SetAxis1D, not at the edited
             // line.
             const TraceLineAt* state = Find(parsed, "p", "MLHeadTrackingGetState", 2);
             Json json = state->json;
             const std::string recorded = json["o"]["state"]["confidence"].dump();
             json["o"]["state"]["confidence"] = 0.25;
             lines[state->index] = json.dump();
             // The headset's confidence, the next value reported for device 2.
             const TraceLineAt* reported = Find(parsed, "h", "SetAxis1D", 2, state->index,
                                                [](const Json& j) { return j["a"][0] == 2; });
             return Divergence{2,        "host", "SetAxis1D",        "value",
                               recorded, "0.25", reported->index + 1};
         }},
        {"a device failure code changed after the recording shows in the same frame",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             const TraceLineAt* state = Find(parsed, "p", "MLEyeTrackingGetState", 2);
             Json json = state->json;
             json["r"] = 7;  // PrivilegeDenied: the device writes nothing
             json.erase("o");
             lines[state->index] = json.dump();
             // No call is named, so the test checks only the frame and that the reported line
             // comes after this one.
             return Divergence{2, "", "", "", "", "", state->index + 1};
         }},
        {"a recorded input the plug-in no longer passes",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             const TraceLineAt* lookup = Find(parsed, "p", "MLSnapshotGetTransform", 1);
             Json json = lookup->json;
             const std::string passed = json["a"][1][1].dump();
             // The second argument, id, is written as a two-number array, so [1][1] is its second
             // number. The trace now expects 99 while the plug-in still passes the old one.
             json["a"][1][1] = 99;
             lines[lookup->index] = json.dump();
             return Divergence{1,    "platform", "MLSnapshotGetTransform", "id[1]",
                               "99", passed,     lookup->index + 1};
         }},
        {"a recorded host value the plug-in no longer sets",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             const TraceLineAt* set = Find(parsed, "h", "SetBoolean", 1);
             Json json = set->json;
             const uint32_t value = json["a"][2].get<uint32_t>();
             // The value is 0 or 1, so 1 - value is the other one.
             json["a"][2] = 1 - value;
             lines[set->index] = json.dump();
             return Divergence{1,
                               "host",
                               "SetBoolean",
                               "value",
                               std::to_string(1 - value),
                               std::to_string(value),
                               set->index + 1};
         }},
        {"a platform call taken out of the recording: the next one is another frame's",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             const TraceLineAt* state = Find(parsed, "p", "MLEyeTrackingGetState", 2);
             const TraceLineAt* next = Find(parsed, "p", "MLEyeTrackingGetState", 3);
             lines.erase(lines.begin() + static_cast<long>(state->index));
             return Divergence{2,   "platform", "MLEyeTrackingGetState", "frame", "3",
                               "2", next->index /* one line earlier now */};
         }},
        {"a host call in the recording the plug-in does not make",
         [](std::vector<std::string>& lines, const std::vector<TraceLineAt>& parsed) {
             const TraceLineAt* set = Find(parsed, "h", "SetBoolean", 1);
             // The copy goes in front of the original, and the plug-in's single call uses up the
             // copy. The original is left over, now at index + 1, which is line index + 2.
             lines.insert(lines.begin() + static_cast<long>(set->index), lines[set->index]);
             // What the plug-in does instead: the host line after it.
             std::string instead;
             // The parsed list leaves out the header, so parsed[set->index] is already the line
             // after the original. The search passes over platform and frame lines up to the first
             // host entry, call or return.
             for (size_t i = set->index; i < parsed.size() && instead.empty(); ++i) {
                 const Json& json = parsed[i].json;
                 if (json.contains("h")) instead = "host entry " + json["h"].get<std::string>();
                 if (json.contains("call")) {
                     instead = "call into the plug-in " + json["call"].get<std::string>();
                 }
                 if (json.contains("ret"))
                     instead = "return from " + json["ret"].get<std::string>();
             }
             return Divergence{1,       "host",        "SetBoolean", "", "host entry SetBoolean",
                               instead, set->index + 2};
         }},
    };
    return edits;
}

class ReplayDivergence : public testing::TestWithParam<size_t> {};

TEST_P(ReplayDivergence, IsCaughtAtTheRightFirstDivergence) {
    const Edit& edit = Edits()[GetParam()];
    std::vector<std::string> lines = ReadLines(GoldenPath("default"));
    ASSERT_GT(lines.size(), 10u);
    // Parse runs on the untouched lines before apply changes them, so the indexes an edit looks up
    // are those of the original trace.
    const Divergence wanted = edit.apply(lines, Parse(lines));
    Scratch scratch("divergence");
    WriteLines(scratch.File("edited.trace"), lines);
    const ChildResult run = RunChild("xrhost", {"--replay", scratch.File("edited.trace")});
    // Status 5 stands for a divergence; a trace that cannot be read ends with 2, as the last test
    // shows.
    ASSERT_EQ(run.status, 5) << edit.name << "\n" << run.output;
    const Divergence got = ReadReport(run.output);
    EXPECT_EQ(got.frame, wanted.frame) << edit.name << "\n" << run.output;
    if (!wanted.side.empty()) {
        EXPECT_EQ(got.side, wanted.side) << edit.name << "\n" << run.output;
    }
    if (!wanted.call.empty()) {
        EXPECT_EQ(got.call, wanted.call) << edit.name << "\n" << run.output;
        EXPECT_EQ(got.field, wanted.field) << edit.name << "\n" << run.output;
        EXPECT_EQ(got.expected, wanted.expected) << edit.name << "\n" << run.output;
        EXPECT_EQ(got.got, wanted.got) << edit.name << "\n" << run.output;
        EXPECT_EQ(got.line, wanted.line) << edit.name << "\n" << run.output;
    } else {
        // Only where the change shows: after the changed line, in its frame.
        EXPECT_GT(got.line, wanted.line) << edit.name << "\n" << run.output;
    }
}

// One index for each edit: the range must grow with the list, or a new edit would not run.
INSTANTIATE_TEST_SUITE_P(Edits, ReplayDivergence, testing::Range<size_t>(0, 6));

TEST(Replay, AFileThatIsNoTraceIsRefusedWithItsLine) {
    Scratch scratch("malformed");
    std::vector<std::string> lines = ReadLines(GoldenPath("default"));
    lines.resize(20);
    lines.push_back("{\"p\":\"MLInputCreate\",\"a\":[");
    WriteLines(scratch.File("cut.trace"), lines);
    const ChildResult run = RunChild("xrhost", {"--replay", scratch.File("cut.trace")});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cut.trace:21:"), std::string::npos) << run.output;
}

}  // namespace
