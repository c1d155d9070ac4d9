// Runs a program as a child process and collects its exit status and
// everything it printed (standard output and error together).
//
// Threads: any; each call waits for its own child.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    int status = -1;  // the exit code; -1 when it did not exit normally
    std::string output;
};

// `program` is a file name in the folder of the running executable, without
// the executable suffix. Arguments must not need quoting.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments);

// The running executable itself, started anew.
ChildResult RunSelf(const std::vector<std::string>& arguments);

// The first line of `output` that a sanitizer writes when it reports
// (AddressSanitizer, LeakSanitizer, ThreadSanitizer, UndefinedBehaviorSanitizer),
// or empty when there is none.
std::string SanitizerReport(const std::string& output);
