// Runs a test in a fresh process of the test executable, for state that
// exists once per process (a first-use flag, a note that the process
// terminates), so that every repetition of the test finds that state as a
// new process has it. In the parent the test starts the executable anew
// with a filter for itself and passes when that run passes; in the child,
// marked by VEYRA_FRESH_PROCESS, the body runs as an ordinary test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"

bool InFreshProcess();
void SetFreshProcessMark(bool set);

template <typename Body>
void RunInFreshProcess(Body body) {
    if (InFreshProcess()) {
        body();
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    SetFreshProcessMark(true);
    const ChildResult child =
        RunSelf({std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name(),
                 "--gtest_repeat=1", "--gtest_output="});
    SetFreshProcessMark(false);
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
}
