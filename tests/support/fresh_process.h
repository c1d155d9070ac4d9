// Runs part of a test in a fresh process of the test executable, for state
// that exists once per process (a first-use flag, a note that the process
// terminates): a death test of the threadsafe style, which starts the
// executable anew rather than forking, so every repetition of the test
// finds that state as a new process has it. The test fails, with the
// child's failures, unless the body passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

template <typename Body>
void RunInFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            const ::testing::TestResult* result =
                ::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result->total_part_count(); ++i) {
                const ::testing::TestPartResult& part = result->GetTestPartResult(i);
                std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?",
                             part.line_number(), part.message());
            }
            std::exit(result->Failed() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
