// Every present/missing combination of the four platform libraries, and the
// vendor folder whose perception library lacks one function: one xrhost
// session each, in a child process. In each the plug-in loads and registers
// its three providers, the session runs without a crash, and each subsystem
// works or degrades as its failure handling says:
//   ml_perception_client missing: no perception (pose look-ups fail, no
//     snapshot), so no head pose, no hands, no hand gestures, no meshing
//     client (Start fails), no native image tracker; the headset still
//     connects and the display still renders;
//   ml_input missing: no controller source: no controller connects, every
//     UpdateFrame logs "[XRInput] Error getting input state for controllers",
//     no touch-pad gestures; headset and hands keep working;
//   ml_graphics missing: the display's start fails with "[XR::Display]
//     Failed to create graphics client" and no frame is rendered; input,
//     meshing and image tracking keep working;
//   ml_remote missing: only the remote entry points report false;
//   every missing library: one "[ML] Unable to load <name>" line;
//   MLHandTrackingGetDataEx missing: its level-5 line and no hand data: the
//     hands connect with their source but report nothing, and no hand
//     gesture is seen; all else works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "xrhost_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kLibraries[4] = {"ml_perception_client", "ml_input", "ml_graphics",
                                       "ml_remote"};

struct Combination {
    uint32_t present = 0xF;  // bit i: kLibraries[i] present
    bool missingSymbol = false;
    XrHostRun run;

    bool Has(uint32_t library) const { return (present >> library) & 1u; }
    std::string Name() const {
        if (missingSymbol) return "MissingSymbol";
        std::string name;
        for (uint32_t i = 0; i < 4; ++i) {
            std::string part = kLibraries[i] + 3;  // without "ml_"
            part = part == "perception_client" ? "Perception" : part;
            part[0] = static_cast<char>(std::toupper(part[0]));
            name += (Has(i) ? "With" : "Without") + part;
        }
        return name;
    }
};

std::vector<Combination>& Combinations() {
    static std::vector<Combination> combinations = [] {
        std::vector<Combination> all;
        for (uint32_t present = 0; present < 16; ++present) all.push_back({present, false, {}});
        all.push_back({0xF, true, {}});
        const std::string scratch = ScratchFolder("library-combinations");
        std::ifstream base(SWEEP_SCENARIO);
        const json scenario = json::parse(base);
        RunParallel(all.size(), SweepWorkers(), [&](size_t i) {
            Combination& c = all[i];
            json document = scenario;
            document["faults"] = json::array();
            for (uint32_t library = 0; library < 4; ++library) {
                if (!c.Has(library))
                    document["faults"].push_back({{"library", kLibraries[library]}});
            }
            const fs::path folder = fs::path(scratch) / c.Name();
            fs::create_directories(folder);
            const std::string path = (folder / "scenario.json").string();
            WriteText(path, document.dump(1));
            std::vector<std::string> arguments = {"--scenario", path};
            if (c.missingSymbol) {
                arguments.insert(arguments.end(), {"--vendor-dir", VEYRA_VARIANT_VENDOR_DIR});
            }
            c.run = RunXrHost((folder / "out").string(), arguments);
        });
        return all;
    }();
    return combinations;
}

bool Logged(const json& session, const std::string& text) {
    for (const json& line : session["logLines"]) {
        if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
}

bool Connected(const json& session, uint32_t frame, uint32_t device) {
    const json& ids = session["frames"]["devicesConnected"][frame];
    return std::find(ids.begin(), ids.end(), device) != ids.end();
}

double SumOf(const json& session, const std::string& series) {
    double sum = 0;
    for (double value : Series(session, series)) sum += std::max(value, 0.0);
    return sum;
}

class LibraryCombination : public testing::TestWithParam<size_t> {};

TEST_P(LibraryCombination, LoadsRunsAndDegradesAsDesigned) {
    const Combination& c = Combinations()[GetParam()];
    const XrHostRun& run = c.run;
    const std::string output =
        "\n--- xrhost output (tail) ---\n" +
        run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    ASSERT_FALSE(run.Crashed()) << "exit " << run.exitCode << ", signal " << run.signal << output;
    EXPECT_TRUE(run.sanitizerReport.empty()) << run.sanitizerReport;
    ASSERT_TRUE(run.session.is_object()) << output;
    const json& session = run.session;
    EXPECT_EQ(session["summary"]["contractProblems"], 0) << output;

    std::set<std::string> providers;
    for (const json& provider : session["run"]["providers"]) providers.insert(provider["id"]);
    EXPECT_EQ(providers,
              (std::set<std::string>{"MagicLeap-Display", "MagicLeap-Input", "MagicLeap-Mesh"}));

    const bool perception = c.Has(0), input = c.Has(1), graphics = c.Has(2);
    for (uint32_t library = 0; library < 4; ++library) {
        EXPECT_EQ(Logged(session, std::string("[ML] Unable to load ") + kLibraries[library]),
                  !c.Has(library))
            << kLibraries[library];
    }
    const uint32_t last = session["summary"]["frames"];

    // Display: renders exactly when the graphics library is there.
    EXPECT_EQ(SumOf(session, "framesEnded") > 0, graphics);
    EXPECT_EQ(Logged(session, "[XR::Display] Failed to create graphics client"), !graphics);

    // Input: the headset always; controllers with the input service; hands
    // with perception and the hand data.
    EXPECT_TRUE(Connected(session, last, 2));
    EXPECT_EQ(Connected(session, last, 0), input);
    EXPECT_EQ(Logged(session, "[XRInput] Error getting input state for controllers"), !input);
    // The hands come with the hand source; their data needs its function.
    EXPECT_EQ(Connected(session, last, 3), perception);
    EXPECT_EQ(Connected(session, last, 4), perception);
    const bool handData = perception && !c.missingSymbol;

    // Perception: the head pose only with perception.
    EXPECT_EQ(Series(session, "headHost")[last] >= 0, perception);

    // Meshing and image tracking need perception.
    EXPECT_EQ(SumOf(session, "meshBlocks") > 0, perception);
    EXPECT_EQ(SumOf(session, "imagesUpdated") > 0, perception);

    // Gestures: touch-pad events with the input service, key poses with hands.
    EXPECT_EQ(SumOf(session, "touchpadEvents") > 0, input);
    EXPECT_EQ(SumOf(session, "keyPoseEvents") > 0, handData);

    // The one function the variant library lacks: one level-5 line at load.
    EXPECT_EQ(session["summary"]["logLines"]["unresolved symbol"], c.missingSymbol ? 1 : 0);
    // With every library there the session is clean, where the host has a GL
    // context for the two-pass blits (Wine without an X server has none).
    const std::string context = session["sections"]["display"].value("graphicsContext", "");
    if (c.present == 0xF && !c.missingSymbol && context.rfind("a GL context", 0) == 0) {
        EXPECT_EQ(run.exitCode, 0) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(All, LibraryCombination, testing::Range<size_t>(0, 17),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return Combinations()[info.param].Name();
                         });

}  // namespace
