// The soak: scenarios/soak.json, whose eighty-three seconds of devices, hands,
// images, mesh blocks and faults repeat, run for VEYRA_SOAK_FRAMES frames
// (50,000 unless set; ./scripts/test --soak runs 1,000,000). Resident
// memory and the device's live handles must stay flat from frame 10,000 to
// the end: memory may grow by 1 MiB at most, live handles and host textures
// not at all, and after the tear-down the device holds nothing. Both
// figures are printed and written to soak.md beside the test reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "xrhost_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr uint32_t kSteadyFrame = 10000;
constexpr int64_t kMostGrowth = 1024 * 1024;
// Under AddressSanitizer resident memory follows the sanitizer's quarantine
// and shadow memory, which move it by megabytes either way: there the soak
// looks for reports and leaks, and holds the handles flat.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryHeld = false;
#else
constexpr bool kResidentMemoryHeld = true;
#endif

uint32_t SoakFrames() {
    const char* frames = std::getenv("VEYRA_SOAK_FRAMES");
    const long value = frames != nullptr ? std::atol(frames) : 0;
    return value > static_cast<long>(kSteadyFrame) ? static_cast<uint32_t>(value) : 50000;
}

const json* SampleAt(const json& samples, uint32_t frame, bool afterTearDown) {
    for (const json& sample : samples) {
        if (sample["frame"] == frame && sample["afterTearDown"] == afterTearDown) return &sample;
    }
    return nullptr;
}

// One soak per process, however often the test repeats.
const XrHostRun& Soaked() {
    static const XrHostRun run =
        RunXrHost(ScratchFolder("soak"),
                  {"--scenario", SOAK_SCENARIO, "--frames", std::to_string(SoakFrames())});
    return run;
}

TEST(Soak, MemoryAndLiveHandlesStayFlat) {
    const uint32_t frames = SoakFrames();
    const XrHostRun& run = Soaked();
    const std::string tail =
        run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    ASSERT_FALSE(run.Crashed()) << "exit " << run.exitCode << ", signal " << run.signal << "\n"
                                << tail;
    EXPECT_TRUE(run.sanitizerReport.empty()) << run.sanitizerReport;
    ASSERT_TRUE(run.session.is_object()) << tail;
    // Every failure lies under the scenario's faults, and the host found no
    // contract problem.
    EXPECT_EQ(run.exitCode, 0) << tail;
    EXPECT_EQ(run.session["summary"]["contractProblems"], 0);
    EXPECT_EQ(run.session["summary"]["frames"], frames);

    const json& samples = run.session["resources"]["samples"];
    const json* steady = SampleAt(samples, kSteadyFrame, false);
    const json* end = SampleAt(samples, frames, false);
    const json* after = SampleAt(samples, frames + 1, true);
    ASSERT_TRUE(steady != nullptr && end != nullptr && after != nullptr) << samples.dump(1);
    const int64_t steadyBytes = (*steady)["residentBytes"], endBytes = (*end)["residentBytes"];
    const uint64_t steadyHandles = (*steady)["liveHandles"], endHandles = (*end)["liveHandles"];
    std::ostringstream figures;
    figures << "# Soak\n\n"
            << frames << " frames of scenarios/soak.json\n\n"
            << "| frame | resident MiB | live handles | host textures |\n|---|---|---|---|\n";
    for (const json& sample : samples) {
        figures << "| " << sample["frame"]
                << (sample["afterTearDown"] ? " (after the tear-down)" : "") << " | "
                << double(sample["residentBytes"].get<uint64_t>()) / (1024.0 * 1024.0) << " | "
                << sample["liveHandles"] << " | " << sample["hostTextures"] << " |\n";
    }
    figures << "\nresident memory grew by " << double(endBytes - steadyBytes) / 1024.0
            << " KiB from frame " << kSteadyFrame << " to frame " << frames << "\n";
    std::printf("%s", figures.str().c_str());
    WriteText((fs::path(ResultsFolder()) / "soak.md").string(), figures.str());

    if (kResidentMemoryHeld) {
        EXPECT_LE(endBytes - steadyBytes, kMostGrowth) << figures.str();
    }
    EXPECT_EQ(endHandles, steadyHandles) << figures.str();
    EXPECT_EQ((*end)["hostTextures"], (*steady)["hostTextures"]) << figures.str();
    EXPECT_EQ((*after)["liveHandles"], 0) << figures.str();
    EXPECT_EQ((*after)["hostTextures"], 0) << figures.str();
}

}  // namespace
