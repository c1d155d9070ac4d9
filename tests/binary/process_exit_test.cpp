// The process ends with the plug-in's long-lived holders on: each case runs
// the exit child (tests/exit/exit_child.cpp), which turns them on and leaves
// by returning from main or by exit, with no Shutdown or release. Its
// teardown must neither crash nor make a sanitizer report.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> holders;
};

void PrintTo(const ExitCase& exitCase, std::ostream* out) { *out << exitCase.name; }

class ProcessExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExitTest, EndsCleanlyWithTheHoldersOn) {
    for (const char* way : {"return", "exit"}) {
        SCOPED_TRACE(way);
        std::vector<std::string> arguments{way};
        arguments.insert(arguments.end(), GetParam().holders.begin(), GetParam().holders.end());
        const ChildResult child = RunChild("veyra_exit_child", arguments);
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_EQ(SanitizerReport(child.output), "") << child.output;
        for (const std::string& holder : GetParam().holders) {
            EXPECT_NE(child.output.find("holding " + holder), std::string::npos) << child.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ProcessExitTest,
    ::testing::Values(ExitCase{"EyeTracker", {"eye"}}, ExitCase{"Gestures", {"gestures"}},
                      ExitCase{"Perception", {"perception"}}, ExitCase{"MeshRequest", {"meshing"}},
                      ExitCase{"ImageTracker", {"images"}},
                      ExitCase{"All", {"eye", "gestures", "perception", "meshing", "images"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
