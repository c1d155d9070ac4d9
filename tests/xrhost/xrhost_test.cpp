// xrhost as a user runs it: bad command lines and bad scenario files with
// their messages and exit codes, every checked-in scenario end to end with
// its session.json, the eye layers decoded with libpng, and report.html
// rendered by headless Chromium.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "misbehaving_faults.h"
#include "veyrahost/display_driver.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the xrhost executable as a child process and judges it by its exit code, its printed text
// and the files it leaves. RunXrHost quotes the arguments and passes a shell command to
// RunCommand, which returns a ProcessResult, while a TempFolder usually takes the output.
// Parameterised suites cover bad command lines, bad scenario files and checked-in scenarios, the
// last handing the parsed session.json to a check function of their own. Further tests cover
// contract problems, decoded eye images and the report page. An exit code of -1 marks a command
// that could not be started or did not exit normally.
struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Single quotes make the shell take the text literally. A quote inside the text closes the string,
// adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An empty text becomes ''
// and still counts as an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProcessResult RunCommand(const std::string& command) {
    ProcessResult run;
    // popen passes on standard output only, so the shell joins standard error to it. In a chain
    // such as cd X && program the redirection belongs to the last command alone.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
    // pclose waits for the shell and returns a wait status, not an exit code. WEXITSTATUS has a
    // meaning only when WIFEXITED holds, so a shell ended by a signal gives -1, a value that no
    // test here expects.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProcessResult RunXrHost(const std::vector<std::string>& arguments,
                        const std::string& directory = "") {
    // The cd happens in the child's shell, so the test process stays where it is, and && keeps
    // xrhost from running when the folder cannot be entered. Without a directory the child
    // inherits the test's current one.
    std::string command = directory.empty() ? "" : "cd " + Quote(directory) + " && ";
    command += Quote(XRHOST_PATH);
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    return RunCommand(command);
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        // The process id keeps test processes that run at the same time apart. Within one process
        // the name alone makes the difference, so two live folders must not share a name.
        m_Path =
            fs::temp_directory_path() / ("xrhost-test-" + name + "-" + std::to_string(getpid()));
        // Process ids are used again in time, so a folder left by an earlier run may have this
        // very path. Removing it first makes the test start empty.
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~TempFolder() {
        // With an error code the removal reports file-system errors without throwing. An exception
        // that left this destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    std::string Path() const { return m_Path.string(); }
    std::string File(const std::string& name) const { return (m_Path / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a child process is started to read it.
        std::ofstream(m_Path / name) << text;
    }

private:
    fs::path m_Path;
};

json ReadJson(const std::string& path) {
    std::ifstream file(path);
    // Parsing throws when the file is missing or does not hold JSON. GoogleTest by default turns
    // that into a failure of the running test.
    return json::parse(file);
}

std::string Scenario(const std::string& name) {
    return std::string(XRHOST_SCENARIOS_DIR) + "/" + name;
}

// ---- Command line ----------------------------------------------------------

struct BadCommandLine {
    std::vector<std::string> arguments;
    int exitCode;
    // Only a part of the output has to match, so a case can give just the beginning of a message.
    std::string message;
};

class XrHostCommandLine : public testing::TestWithParam<BadCommandLine> {};

TEST_P(XrHostCommandLine, FailsWithAClearMessageAndItsExitCode) {
    const TempFolder out("cli");
    std::vector<std::string> arguments = GetParam().arguments;
    // Runs that get as far as the output folder write it elsewhere.
    if (std::find(arguments.begin(), arguments.end(), "--out") == arguments.end()) {
        // These defaults go in front, so a case's own options follow them: --frames -1 runs as
        // --frames 20 --frames -1. The --capture 30 case depends on the 20 given here. A case that
        // names --out gets none of these defaults.
        arguments.insert(arguments.begin(), {"--out", out.Path(), "--quiet", "--frames", "20"});
    }
    const ProcessResult run = RunXrHost(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

// The exit codes tell the kinds of failure apart: 2 for refused arguments, 3 for a plug-in or
// required vendor folder that is not there, 4 for output that cannot be written. The same absent
// vendor folder gives 3 with --require-device, but a warning and 1 without it. The renderer value
// 4294967296 is 2 to the power of 32, the first one that does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, XrHostCommandLine,
    testing::Values(
        BadCommandLine{{"--frames", "-1"}, 2, "--frames cannot be negative: -1 (1 to 10000000)"},
        BadCommandLine{{"--frames", "99999999999"}, 2, "--frames is too large: 99999999999"},
        BadCommandLine{{"--frames", "0"}, 2, "--frames cannot be zero"},
        BadCommandLine{{"--frames", "12abc"}, 2, "--frames needs a whole number: 12abc"},
        BadCommandLine{{"--frames"}, 2, "--frames needs a value"},
        BadCommandLine{{"--renderer", "4294967296"}, 2, "--renderer is too large"},
        BadCommandLine{{"--capture", "0"}, 2, "--capture frame cannot be zero"},
        BadCommandLine{{"--capture", "30"}, 2, "--capture frame 30 lies past the session's 20"},
        BadCommandLine{{"--only", "display,sound"}, 2, "--only: unknown subsystem \"sound\""},
        BadCommandLine{{"--without", "audio"}, 2, "--without: unknown interface \"audio\""},
        BadCommandLine{{"--fast"}, 2, "unknown option --fast"},
        BadCommandLine{{"--scenario", "/nonexistent/x.json"},
                       2,
                       "cannot read scenario /nonexistent/x.json: No such file or directory"},
        BadCommandLine{{"--out", "/dev/null/xrhost"}, 4, "/dev/null/xrhost: Not a directory"},
        BadCommandLine{{"--plugin", "/nonexistent/libVeyra.so"},
                       3,
                       "cannot load the plug-in /nonexistent/libVeyra.so"},
        BadCommandLine{{"--require-device", "--vendor-dir", "/nonexistent/x64"},
                       3,
                       "error: no vendor folder at /nonexistent/x64"},
        BadCommandLine{{"--vendor-dir", "/nonexistent/x64"},
                       1,
                       "warning: no vendor folder at /nonexistent/x64"}));

TEST(XrHostHelp, NamesEveryOptionAndTheExitCodes) {
    const ProcessResult run = RunXrHost({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Options are searched together with the names of their arguments, so changing FILE or LIST in
    // the help text fails this test just as dropping the option does.
    for (const char* option :
         {"--scenario FILE", "--frames N", "--only LIST", "--capture LIST", "--plugin PATH",
          "--vendor-dir DIR", "--require-device", "--without INTERFACE", "--no-trace",
          "--renderer ID", "--remote-configured", "--out DIR", "--trace", "--quiet",
          "--no-progress", "--version", "--help", "Exit codes:", "default: xrhost-out"}) {
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
    }
}

TEST(XrHostOutput, AFileThatCannotBeWrittenIsAnErrorWithTheReason) {
    const TempFolder out("unwritable");
    // Opening a folder for writing fails for every user, root included, which removing write
    // permission would not achieve.
    fs::create_directories(out.File("session.json"));  // a folder where the file should go
    const ProcessResult run = RunXrHost({"--out", out.Path(), "--frames", "5", "--quiet"});
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("cannot write " + out.File("session.json") + ": Is a directory"),
              std::string::npos)
        << run.output;
}

TEST(XrHostOutput, GoesIntoXrhostOutOfTheCurrentDirectoryWithAbsolutePaths) {
    const TempFolder here("cwd");
    // Neither --out nor --capture is given, so the file list below pins the defaults: the folder's
    // name and a capture of frame 30, the last one of this session.
    const ProcessResult run = RunXrHost({"--frames", "30", "--no-progress"}, here.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string out = here.File("xrhost-out");
    for (const char* file :
         {"session.json", "report.html", "room_mesh.ply", "frame30-eye0.png", "frame30-eye1.png"}) {
        EXPECT_TRUE(fs::is_regular_file(out + "/" + file)) << file;
        EXPECT_NE(run.output.find("    " + out + "/" + file), std::string::npos) << file;
    }
}

// ---- Scenario files ----------------------------------------------------------

struct BadScenario {
    // Serves as the scenario's file name and as the suffix of the test's name. It therefore has to
    // be unique among the cases and made of letters, digits and underscores.
    const char* name;
    std::string text;
    std::string path;      // the JSON path the message names
    std::string expected;  // what it says was expected
};

class XrHostScenarioFile : public testing::TestWithParam<BadScenario> {};

TEST_P(XrHostScenarioFile, IsRefusedNamingFilePathAndExpectation) {
    const TempFolder folder("scenario");
    const std::string file = folder.File(std::string(GetParam().name) + ".json");
    folder.Write(std::string(GetParam().name) + ".json", GetParam().text);
    // The output folder is named but not created here, so finding it afterwards would mean that
    // xrhost went on past the refused file.
    const ProcessResult run = RunXrHost({"--scenario", file, "--out", folder.File("out")});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // For the case rate_zero the wanted text is the file's path followed by ": /session/frameRate:
    // expected a whole number from 1 to 1000, got 0".
    const std::string message = file + ": " + GetParam().path + ": expected " + GetParam().expected;
    EXPECT_NE(run.output.find(message), std::string::npos) << "wanted: " << message << "\n"
                                                           << run.output;
    EXPECT_FALSE(fs::exists(folder.File("out"))) << "nothing runs, nothing is written";
}

// The braces around the document are left to each case, which can then add more keys after this
// one. The 100 frames fix the limit in frame_past_session: with a set-up and a tear-down entry,
// frames run from 0 to 101.
const std::string kSession = R"("session": {"frames": 100})";

// Array positions in the paths count from 0, so /head/keyframes/1/frame is the second keyframe. An
// unknown key is named by its own path, while a missing key is reported at the object that should
// hold it, as with /faults/0. The expected text may stop early, because the message is only
// searched for in the output.
INSTANTIATE_TEST_SUITE_P(
    Cases, XrHostScenarioFile,
    testing::Values(
        BadScenario{"unknown_top_key", "{" + kSession + R"(, "heads": {}})", "/heads",
                    "no key \"heads\" here (known: controllers, description, display"},
        BadScenario{
            "unknown_nested_key", R"({"session": {"frames": 10, "rate": 60}})", "/session/rate",
            "no key \"rate\" here (known: capture, frameRate, frames, keepSeries, repeatEvery)"},
        BadScenario{"no_session", R"({"name": "x"})", "(the document)",
                    "an object with the key \"session\""},
        BadScenario{"frames_text", R"({"session": {"frames": "ten"}})", "/session/frames",
                    "a whole number from 1 to 10000000, got \"ten\""},
        BadScenario{"frames_negative", R"({"session": {"frames": -5}})", "/session/frames",
                    "a whole number from 1 to 10000000, got -5"},
        BadScenario{"frames_overflow", R"({"session": {"frames": 1e12}})", "/session/frames",
                    "a whole number from 1 to 10000000"},
        BadScenario{"rate_zero", R"({"session": {"frames": 10, "frameRate": 0}})",
                    "/session/frameRate", "a whole number from 1 to 1000, got 0"},
        BadScenario{
            "keyframes_out_of_order",
            "{" + kSession + R"(, "head": {"keyframes": [{"frame": 50, "position": [0, 1, 0]},
                      {"frame": 20, "position": [0, 1, 0]}]}})",
            "/head/keyframes/1/frame", "frames in increasing order, after frame 50"},
        BadScenario{
            "position_short",
            "{" + kSession + R"(, "head": {"keyframes": [{"frame": 0, "position": [0, 1]}]}})",
            "/head/keyframes/0/position", "an array of 3 items, each a number"},
        BadScenario{"window_reversed",
                    "{" + kSession + R"(, "controllers": [{"id": 0, "connected": [[50, 10]]}]})",
                    "/controllers/0/connected/0", "a first frame no later than the last"},
        BadScenario{
            "frame_past_session",
            "{" + kSession +
                R"(, "controllers": [{"id": 0, "buttons": [{"frame": 500, "button": "menu"}]}]})",
            "/controllers/0/buttons/0/frame", "a frame from 0 to 101"},
        BadScenario{
            "button_unknown",
            "{" + kSession +
                R"(, "controllers": [{"id": 0, "buttons": [{"frame": 5, "button": "menuu"}]}]})",
            "/controllers/0/buttons/0/button",
            "either one of \"menu\", \"home\", \"bumper\" or a whole number from 0 to 255"},
        BadScenario{"controller_twice",
                    "{" + kSession + R"(, "controllers": [{"id": 1}, {"id": 1}]})",
                    "/controllers/1/id", "each controller id once"},
        BadScenario{"image_names_twice",
                    "{" + kSession + R"(, "images": [{"name": "a", "size": [1, 1]},
                      {"name": "a", "size": [1, 1]}]})",
                    "/images/1/name", "a name no other image has"},
        BadScenario{
            "fault_unknown_function",
            "{" + kSession +
                R"(, "faults": [{"function": "MLTeleport", "result": 4, "frames": [1, 2]}]})",
            "/faults/0/function", "a platform function the plug-in calls"},
        BadScenario{"fault_without_frames",
                    "{" + kSession + R"(, "faults": [{"function": "MLInputCreate", "result": 4}]})",
                    "/faults/0", "the key \"frames\" beside \"function\""},
        BadScenario{
            "fault_result_name",
            "{" + kSession +
                R"(, "faults": [{"function": "MLInputCreate", "result": "Broken", "frames": [1, 2]}]})",
            "/faults/0/result", "either one of \"Ok\", \"Pending\""},
        BadScenario{
            "fault_library_and_function",
            "{" + kSession +
                R"(, "faults": [{"library": "ml_input", "function": "MLInputCreate", "result": 4, "frames": [1, 2]}]})",
            "/faults/0", "either a function or a library, not both"},
        BadScenario{
            "furniture_inside_out",
            "{" + kSession +
                R"(, "meshing": {"room": {"size": [4, 2, 4], "furniture": [{"min": [1, 0, 1], "max": [0, 1, 2]}]}}})",
            "/meshing/room/furniture/0", "each min coordinate below its max coordinate"}),
    [](const testing::TestParamInfo<BadScenario>& info) { return std::string(info.param.name); });

TEST(XrHostScenarioText, ThatIsNotJsonIsRefusedWithItsLine) {
    const TempFolder folder("notjson");
    folder.Write("broken.json", "{\n  \"session\": {\"frames\": 10,\n}\n");
    const ProcessResult run =
        RunXrHost({"--scenario", folder.File("broken.json"), "--out", folder.File("o")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(
        run.output.find(folder.File("broken.json") + ": not valid JSON: parse error at line 3"),
        std::string::npos)
        << run.output;
}

// ---- Checked-in scenarios, end to end ----------------------------------------

using Check = std::function<void(const json& session, const std::string& out)>;

// Ties a file in the scenario folder to the checks that hold for it alone. What is true of all
// these sessions is asserted once, in the test body that calls the check.
struct ScenarioRun {
    const char* file;
    Check check;
};

// Use this only for a frame that has a pose and lies inside the series. A frame without a pose
// holds null, which throws on conversion, and the index itself is not checked.
std::vector<float> At(const json& series, size_t frame) {
    return series[frame].get<std::vector<float>>();
}

void ExpectNear3(const std::vector<float>& got, float x, float y, float z) {
    // A failed ASSERT leaves this helper only, and the calling check goes on. Values after the
    // third are ignored, so callers compare the head's fourth value themselves, with a wider
    // tolerance.
    ASSERT_GE(got.size(), 3u);
    EXPECT_NEAR(got[0], x, 1e-3);
    EXPECT_NEAR(got[1], y, 1e-3);
    EXPECT_NEAR(got[2], z, 1e-3);
}

// Frames from `from` on in which an entry allocated.
std::vector<size_t> AllocatingFrames(const json& session, const std::string& entry, size_t from,
                                     size_t skip = SIZE_MAX) {
    std::vector<size_t> frames;
    const json& allocations = session["ledger"]["frames"][entry]["allocations"];
    for (size_t frame = from; frame < allocations.size(); ++frame) {
        // The default for skip is larger than any index in the series, so nothing is left out
        // unless a caller asks for it. Because the frames are collected and not just counted, a
        // failed comparison with an empty list prints which ones allocated.
        if (frame != skip && allocations[frame].get<uint32_t>() != 0) frames.push_back(frame);
    }
    return frames;
}

void CheckDefault(const json& s, const std::string& out) {
    EXPECT_EQ(s["scenario"]["frames"], 600);
    const json& display = s["sections"]["display"];
    // The change to two passes comes at frame 300, so frames 1 to 299 make 299 single-pass frames
    // and frames 300 to 600 make 301 with two passes.
    EXPECT_EQ(display["singlePass"]["frames"], 299);
    EXPECT_EQ(display["twoPasses"]["frames"], 301);
    // MLGraphicsBeginFrameEx answers Timeout in frames 590 to 599: no device
    // frame, nothing to render, not a failure.
    EXPECT_EQ(display["twoPasses"]["framesWithoutPasses"], 10);
    // The 301 two-pass frames less the 10 that had no device frame.
    EXPECT_EQ(display["twoPasses"]["framesBegun"], 291);
    EXPECT_EQ(s["frames"]["passes"][589], 2);
    EXPECT_EQ(s["frames"]["passes"][590], 0);
    EXPECT_EQ(s["frames"]["passes"][600], 2);
    // The head at a keyframe: the device's pose, and the host's with z turned.
    ExpectNear3(At(s["frames"]["headDevice"], 300), -1.0f, 1.6f, -1.0f);
    // The fourth value changes sign together with z: 60 on the device's side becomes -60 on the
    // host's side.
    EXPECT_NEAR(At(s["frames"]["headDevice"], 300)[3], 60.0f, 1e-2);
    ExpectNear3(At(s["frames"]["headHost"], 300), -1.0f, 1.6f, 1.0f);
    EXPECT_NEAR(At(s["frames"]["headHost"], 300)[3], -60.0f, 1e-2);
    const json& meshing = s["sections"]["meshing"];
    // Equal counts mean that no block lies outside the bounds. The number itself is left open
    // here.
    EXPECT_EQ(meshing["blocks"], meshing["blocksInBounds"]);
    EXPECT_FALSE(meshing["completeAtFrame"].is_null());
    EXPECT_EQ(meshing["requestsLeft"], 0);
    const json& gestures = s["sections"]["gestures"];
    EXPECT_EQ(gestures["touchpadEvents"], 4 + 2 + 6);  // a 4-frame swipe, a tap, a 6-frame swipe
    const json& connections = s["sections"]["input"]["connections"];
    // The search compares whole objects, so a record matches only if it has exactly these four
    // keys with these values. The order of the keys does not matter, but a key added to the
    // connection records has to be added here and in the search below.
    EXPECT_NE(
        std::find(connections.begin(), connections.end(),
                  json{{"connected", true}, {"device", "controller 1"}, {"frame", 40}, {"id", 1}}),
        connections.end());
    EXPECT_NE(
        std::find(
            connections.begin(), connections.end(),
            json{{"connected", false}, {"device", "controller 1"}, {"frame", 451}, {"id", 1}}),
        connections.end());
    EXPECT_FALSE(s["sections"]["perception"]["runningAfterRelease"]);
    for (const char* file : {"frame300-eye0.png", "frame300-eye1.png", "frame600-eye0.png",
                             "frame600-eye1.png", "room_mesh.ply"}) {
        EXPECT_TRUE(fs::is_regular_file(out + "/" + file)) << file;
    }
    // Steady-state frame work allocates nothing once the devices are up
    // (frame 300 switches to two passes and makes the eye textures).
    for (const char* entry :
         {"UpdateFrame", "ReportDeviceState", "PrepareNextFrame", "Veyra_TryGetTaggedPose",
          "Veyra_ImageTracking_AcquireChanges", "Veyra_ImageTracking_ReleaseChanges",
          "Veyra_GesturesGetKeyPoseGestureEventsPtr",
          "Veyra_GesturesGetTouchpadGestureEventsPtr"}) {
        // Starting at 3 leaves out entry 0, which is the set-up, and the first two frames. An
        // empty list means that no later frame allocated in this entry.
        EXPECT_EQ(AllocatingFrames(s, entry, 3), std::vector<size_t>{}) << entry;
    }
    EXPECT_EQ(AllocatingFrames(s, "SubmitFrame", 3, 300), std::vector<size_t>{});
}

void CheckRoomWalk(const json& s, const std::string&) {
    const json& meshing = s["sections"]["meshing"];
    EXPECT_EQ(meshing["passes"], 900);
    EXPECT_EQ(meshing["failedMeshInfos"], 0);
    EXPECT_EQ(meshing["blocks"], meshing["blocksInBounds"]);
    EXPECT_GT(meshing["blocks"].get<uint32_t>(), 78u) << "a larger room than the default";
    EXPECT_FALSE(meshing["completeAtFrame"].is_null());
    // The mesh only grows while the scan spreads.
    const json& blocks = s["frames"]["meshBlocks"];
    // The first entry is the set-up and the last one the tear-down, so neither is compared. The
    // loop starts at 2 to have frame 1 as its first predecessor. Equal counts pass, as a frame
    // need not add a block.
    for (size_t frame = 2; frame < blocks.size() - 1; ++frame) {
        EXPECT_GE(blocks[frame].get<uint32_t>(), blocks[frame - 1].get<uint32_t>()) << frame;
    }
}

void CheckControllers(const json& s, const std::string&) {
    // Touch-pad events: tap 2, 8-frame swipe, 30-frame hold, 5-frame swipe on
    // controller 0; 4-frame swipe and tap on controller 1.
    EXPECT_EQ(s["sections"]["gestures"]["touchpadEvents"], 2 + 8 + 30 + 5 + 4 + 2);
    std::vector<std::tuple<uint32_t, uint32_t, bool>> controllers;
    for (const json& c : s["sections"]["input"]["connections"]) {
        // Records with other ids are passed over, so further devices do not disturb the
        // comparison. The order of the remaining records is part of what is checked.
        if (c["id"] <= 1) controllers.emplace_back(c["frame"], c["id"], c["connected"]);
    }
    // Each entry is a frame in which a change is reported. Controller 0 is thus present in frames
    // 1 to 200 and again from 260, and controller 1 in frames 60 to 300 and again from 380.
    const std::vector<std::tuple<uint32_t, uint32_t, bool>> expected = {
        {1, 0, true},   {60, 1, true},   {201, 0, false},
        {260, 0, true}, {301, 1, false}, {380, 1, true}};
    EXPECT_EQ(controllers, expected);
}

void CheckHands(const json& s, const std::string&) {
    // Each change of a hand's key pose is an end and a start event: the left
    // hand changes 9 times (from none at the start to none at the stop), the
    // right 5 (it starts and stops out of view).
    EXPECT_EQ(s["sections"]["gestures"]["keyPoseEvents"], 2 * (9 + 5));
    size_t leftOutOfView = 0;
    for (const json& event : s["sections"]["gestures"]["events"]) {
        if (event["source"] == "keyPose" && event["hand"] == "left" && event["keyPose"] == 9 &&
            event["state"] == "started" && event["frame"] == 160) {
            // The loop counts all matches and does not stop at the first, so the same start event
            // reported twice fails the check too.
            ++leftOutOfView;
        }
    }
    EXPECT_EQ(leftOutOfView, 1u);
}

// Frames (from 1) at which an image's state changes, with the new state.
std::vector<std::pair<uint32_t, uint32_t>> StateChanges(const json& image) {
    std::vector<std::pair<uint32_t, uint32_t>> changes;
    const json& states = image["states"];
    // Entry 0 is only the starting point, and a state already reached in frame 1 counts as a
    // change if it differs from it. The states 0, 2, 2, 0 give {1, 2} and {3, 0}, and an empty or
    // one-entry series gives nothing.
    for (uint32_t frame = 1; frame < states.size(); ++frame) {
        if (states[frame] != states[frame - 1]) changes.emplace_back(frame, states[frame]);
    }
    return changes;
}

void CheckImageTracking(const json& s, const std::string&) {
    std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> changes;
    for (const json& image : s["sections"]["imagetracking"]["images"]) {
        // Names can serve as keys because a scenario with two images of the same name is refused
        // when it is read.
        changes[image["name"]] = StateChanges(image);
    }
    using C = std::vector<std::pair<uint32_t, uint32_t>>;
    // Looking up a name that is not in the map adds an empty list, so an image absent from the
    // session shows up as a failed comparison.
    EXPECT_EQ(changes["poster"], (C{{1, 2}}));
    // The parentheses around the list keep the macro from taking the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(changes["card"], (C{{1, 1}, {90, 2}}));
    EXPECT_EQ(changes["sign"], (C{{1, 2}, {61, 0}, {120, 2}, {241, 0}, {300, 2}}));
    EXPECT_EQ(changes["label"], (C{{1, 2}, {200, 0}, {260, 1}, {320, 2}}));
    // A single entry at 360 also says that the state did not change before that frame.
    EXPECT_EQ(changes["late"], (C{{360, 2}}));
}

void CheckFaultStorm(const json& s, const std::string&) {
    EXPECT_GT(s["summary"]["failuresUnderInjectedFaults"].get<uint32_t>(), 0u);
    // Each fault is survived and left behind: poses come back after the
    // snapshot fault, frames after the frame-start faults, and the room is
    // meshed in the end.
    EXPECT_TRUE(s["frames"]["headHost"][49].is_array());
    // A frame without a pose holds null in place of an array. Frames 49, 55 and 61 therefore show
    // the state before, during and after the fault.
    EXPECT_TRUE(s["frames"]["headHost"][55].is_null());
    EXPECT_TRUE(s["frames"]["headHost"][61].is_array());
    EXPECT_EQ(s["frames"]["passes"][220], 0);
    EXPECT_GT(s["frames"]["passes"][231].get<uint32_t>(), 0u);
    EXPECT_GT(s["frames"]["passes"][506].get<uint32_t>(), 0u);
    EXPECT_FALSE(s["sections"]["meshing"]["completeAtFrame"].is_null());
    // This loop would also pass on an empty list. The count above zero at the start of this check
    // is what shows that the faults had an effect.
    for (const json& failure : s["failures"]) EXPECT_TRUE(failure["underInjectedFault"]) << failure;
}

void CheckNoDevice(const json& s, const std::string&) {
    for (const json& library : s["run"]["libraries"]) EXPECT_TRUE(library["leftOut"]);
    EXPECT_EQ(s["sections"]["perception"]["framesWithPose"], 0);
    EXPECT_EQ(s["sections"]["display"]["singlePass"]["framesBegun"], 0);
    EXPECT_EQ(s["sections"]["meshing"]["blocks"], 0);
    // Failures caused by the libraries left out are counted as injected ones. That is why this
    // session can have failures and still meet the test body's demand for a clean summary with no
    // unexpected ones.
    EXPECT_GT(s["summary"]["failuresUnderInjectedFaults"].get<uint32_t>(), 0u);
    // The plug-in still registers its providers and the headset still
    // connects, degraded.
    EXPECT_TRUE(s["sections"]["input"]["ran"]);
}

class XrHostScenario : public testing::TestWithParam<ScenarioRun> {};

TEST_P(XrHostScenario, RunsCleanlyAndItsSessionJsonHoldsWhatHappened) {
    // Naming the folder after the scenario gives each case its own path within the process.
    const TempFolder out(fs::path(GetParam().file).stem().string());
    const ProcessResult run = RunXrHost(
        {"--scenario", Scenario(GetParam().file), "--out", out.Path(), "--no-progress", "--quiet"});
    // Stopping here keeps a failed run from being reported as a missing or unreadable
    // session.json. The program's output is printed as the reason.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json session = ReadJson(out.File("session.json"));
    EXPECT_TRUE(session["summary"]["clean"]);
    EXPECT_EQ(session["summary"]["unexpectedFailures"], 0);
    EXPECT_EQ(session["summary"]["contractProblems"], 0);
    const size_t frames = session["scenario"]["frames"];
    // A session of 600 frames gives 602 entries: 0 for the set-up, 1 to 600 for the frames and 601
    // for the tear-down. The check functions rely on this when they use a frame's number directly
    // as an index.
    EXPECT_EQ(session["frames"]["frame"].size(), frames + 2) << "set-up, frames, tear-down";
    EXPECT_EQ(session["ledger"]["frames"]["UpdateFrame"]["calls"].size(), frames + 2);
    EXPECT_TRUE(fs::is_regular_file(out.File("report.html")));
    // A session shorter than 10,000 frames measures its growth from its
    // first sample to its last frame's.
    const json& resources = session["resources"];
    const json& samples = resources["samples"];
    // Taking the last sample but one needs at least two samples. With fewer, the unsigned
    // subtraction below would wrap around to a huge index.
    ASSERT_GE(samples.size(), 2u);
    const json& last = samples[samples.size() - 2];  // the last one is after the tear-down
    EXPECT_EQ(last["frame"], frames);
    // The sizes are read as signed numbers because resident memory can also shrink, which makes
    // the growth negative.
    EXPECT_EQ(resources["residentGrowthBytes"].get<int64_t>(),
              last["residentBytes"].get<int64_t>() - samples[0]["residentBytes"].get<int64_t>());
    // The scenario's own check runs even if an EXPECT above has failed, but not after a failed
    // ASSERT.
    GetParam().check(session, out.Path());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, XrHostScenario,
                         testing::Values(ScenarioRun{"default.json", CheckDefault},
                                         ScenarioRun{"room-walk.json", CheckRoomWalk},
                                         ScenarioRun{"controllers.json", CheckControllers},
                                         ScenarioRun{"hands.json", CheckHands},
                                         ScenarioRun{"image-tracking.json", CheckImageTracking},
                                         ScenarioRun{"fault-storm.json", CheckFaultStorm},
                                         ScenarioRun{"no-device.json", CheckNoDevice}),
                         [](const testing::TestParamInfo<ScenarioRun>& info) {
                             std::string name = fs::path(info.param.file).stem().string();
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so room-walk.json becomes room_walk.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// soak.json runs in the soak suite (tests/reliability), for a million frames
// with --soak.
TEST(XrHostScenarioFolder, EveryCheckedInScenarioIsRunAbove) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(XRHOST_SCENARIOS_DIR)) {
        const std::string name = entry.path().filename().string();
        // The schema lies in the same folder but is not a scenario. Any other file found there
        // counts as one.
        if (name != "scenario.schema.json") files.push_back(name);
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with the list, which has to stay in alphabetical order. A new scenario fails this
    // test until it is added here, and it also needs a ScenarioRun above to be run at all.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{
                         "controllers.json", "default.json", "fault-storm.json", "hands.json",
                         "image-tracking.json", "no-device.json", "room-walk.json", "soak.json"}));
}

// ---- Contract problems ------------------------------------------------------

// The misbehaving test plug-in, made to write a rotation of length 2 in the
// third input update: xrhost names the problem in its summary and in
// session.json, and the session is not clean.
TEST(XrHostContract, ProblemsAreCountedPrintedAndFailTheSession) {
    const TempFolder out("contract");
    // The plug-in is looked for beside the xrhost executable, so the two have to be built into the
    // same folder.
    const std::string plugin =
        (fs::path(XRHOST_PATH).parent_path() / "MisbehavingPlugin.so").string();
    // RunXrHost cannot be used here because the fault is chosen by an environment variable written
    // in front of the program. The shell sets it for this one command, so other tests do not see
    // it.
    const ProcessResult run = RunCommand(
        "MISBEHAVING_PLUGIN_FAULT=" + std::to_string(misbehaving::kRotationNotUnit) + " " +
        Quote(XRHOST_PATH) + " --plugin " + Quote(plugin) + " --only input --frames 6 --out " +
        Quote(out.Path()) + " --no-progress --quiet");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The line break belongs to the search: without it, counts from 10 to 19 would match as well.
    EXPECT_NE(run.output.find("contract problems: 1\n"), std::string::npos) << run.output;
    const json session = ReadJson(out.File("session.json"));
    EXPECT_EQ(session["summary"]["contractProblems"], 1);
    EXPECT_FALSE(session["summary"]["clean"]);
    ASSERT_EQ(session["contractProblems"].size(), 1u);
    const std::string problem = session["contractProblems"][0];
    EXPECT_NE(run.output.find(problem), std::string::npos) << run.output;
    // The input section updates once per session frame, from frame 1.
    EXPECT_EQ(problem.rfind("frame 3: pose: SetRotation: ", 0), 0u) << problem;
}

// ---- Eye layers ----------------------------------------------------------------

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    // Rows follow each other without padding, four bytes to a pixel. In an image 96 pixels wide,
    // pixel (0, 63) starts at byte (63 * 96 + 0) * 4 = 24192. Widening y first keeps the product
    // from wrapping in 32 bits. The position is not checked, so x and y must lie inside the image.
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

bool DecodePng(const std::string& path, Image* image) {
    // libpng's simplified reading interface expects a zeroed structure with its version filled in
    // before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
    // The first call fills in the file's own format. Replacing it here makes the second call
    // convert the pixels to four bytes each. This has to come before the buffer is sized, because
    // PNG_IMAGE_SIZE is worked out from the format.
    png.format = PNG_FORMAT_RGBA;
    image->width = png.width;
    image->height = png.height;
    image->rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for tightly packed rows, the layout that Image::At reads. This call
    // also frees the reader's state, whether it succeeds or not.
    return png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr) != 0;
}

void ExpectColour(const uint8_t* pixel, const uint8_t (&colour)[4], const char* where) {
    // Each of the four channels, alpha included, may be off by one step. The colour parameter is a
    // reference to exactly four bytes, so an array of another length does not compile.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], colour[c], 1) << where << " channel " << c;
}

TEST(XrHostEyeLayers, HoldTheFramesTheHostRenderedInBothModes) {
    const TempFolder out("png");
    // Frame 40 renders in a single pass, frame 80 in two passes.
    const TempFolder folder("pngscenario");
    folder.Write("modes.json", R"({"session": {"frames": 80, "capture": [40, 80]},
        "display": {"targetSize": [96, 64], "passes": [{"frame": 1, "mode": "single"},
                                                       {"frame": 60, "mode": "two"}]}})");
    // The image checks need the display part alone, so --only leaves the other subsystems out of
    // the run.
    const ProcessResult run = RunXrHost({"--scenario", folder.File("modes.json"), "--out",
                                         out.Path(), "--only", "display", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (uint32_t frame : {40u, 80u}) {
        for (uint32_t eye = 0; eye < 2; ++eye) {
            const std::string file =
                out.File("frame" + std::to_string(frame) + "-eye" + std::to_string(eye) + ".png");
            Image image;
            ASSERT_TRUE(DecodePng(file, &image)) << file;
            EXPECT_EQ(image.width, 96u);
            EXPECT_EQ(image.height, 64u);
            // The host drew frame n (counted from 0) with its pattern: the
            // base colour, and the marker in the lower-left quarter.
            const veyrahost::EyePattern pattern = veyrahost::PatternFor(frame - 1, eye);
            // In a 96 by 64 image the four probes are (95, 0) and (49, 31) for the base colour,
            // and (0, 63) and (47, 33) for the marker. As y counts downwards, the marker's quarter
            // has x below 48 and y from 32 on. The two inner probes lie close to the centre, so a
            // marker of the wrong size is noticed, and so is an image turned upside down.
            ExpectColour(image.At(image.width - 1, 0), pattern.base, "top right");
            ExpectColour(image.At(image.width / 2 + 1, image.height / 2 - 1), pattern.base,
                         "above the marker");
            ExpectColour(image.At(0, image.height - 1), pattern.marker, "bottom left");
            ExpectColour(image.At(image.width / 2 - 1, image.height / 2 + 1), pattern.marker,
                         "marker's top right");
        }
    }
}

// ---- report.html ---------------------------------------------------------------

TEST(XrHostReport, RendersEveryChartInHeadlessChromium) {
    const TempFolder out("report");
    const ProcessResult run = RunXrHost({"--out", out.Path(), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A profile folder of its own keeps the browser away from the user's profile and is removed
    // again when the test ends.
    const TempFolder profile("chromium-profile");
    std::string command =
        "chromium --headless --disable-gpu --no-first-run "
        "--disable-background-networking --disable-component-update "
        "--disable-sync --user-data-dir=" +
        Quote(profile.Path());
    if (geteuid() == 0) command += " --no-sandbox";  // Chromium refuses root without it
    command += " --dump-dom " + Quote("file://" + out.File("report.html"));
    // If the browser hangs, timeout ends it after 120 seconds and returns a code other than 0,
    // which the next assertion reports.
    const ProcessResult dom = RunCommand("timeout 120 " + command);
    ASSERT_EQ(dom.exitCode, 0) << dom.output;
    // The --dump-dom option prints the document as it stands after the page's scripts have run, so
    // attributes set by a script are part of this text.
    EXPECT_NE(dom.output.find(R"(data-ready="yes")"), std::string::npos);
    EXPECT_NE(dom.output.find(R"(data-charts="head,frametime,mesh,devices,images")"),
              std::string::npos)
        << dom.output.substr(0, 400);
    for (const char* chart :
         {"chart-head", "chart-frametime", "chart-mesh", "chart-devices", "chart-images"}) {
        // This is a plain text search, so the two attributes have to stand next to each other in
        // this order, with one space between them.
        EXPECT_NE(dom.output.find(std::string("id=\"") + chart + "\" data-rendered=\"yes\""),
                  std::string::npos)
            << chart;
    }
    // Self-contained: nothing is fetched from anywhere.
    std::ifstream page(out.File("report.html"));
    // The file on disk is read here, not the browser's output, so only what xrhost itself wrote is
    // counted. The extra parentheses around the first iterator keep the statement from being taken
    // for a function declaration.
    const std::string text((std::istreambuf_iterator<char>(page)),
                           std::istreambuf_iterator<char>());
    size_t links = 0;
    // Each search begins one character after the last hit, so every occurrence is counted once.
    // Any "http" in the page counts, even inside a script or a comment.
    for (size_t at = text.find("http"); at != std::string::npos; at = text.find("http", at + 1)) {
        ++links;
    }
    EXPECT_EQ(links, 1u) << "only the SVG namespace's name";
    // The leading space limits the search to an attribute named src, so a longer name such as
    // data-src does not match.
    EXPECT_EQ(text.find(" src="), std::string::npos);
}

}  // namespace
