// One xrhost session as a child process, and what it left: its exit,
// everything it printed, any sanitizer report, and its session.json.
//
// Threads: any; each call waits for its own child.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct XrHostRun {
    int exitCode = -1;            // -1: did not exit normally
    int signal = 0;               // the signal that ended it, if one did
    std::string output;           // standard output and standard error together
    std::string sanitizerReport;  // the first line a sanitizer wrote, or empty
    nlohmann::json session;       // session.json, null when missing or unreadable
    bool Crashed() const { return signal != 0 || exitCode < 0 || exitCode > 1; }
};

// Runs xrhost (next to this test executable) with `arguments`, writing into
// `outDir` (passed as --out); the plug-in and vendor folder are the build's
// unless the arguments name others.
XrHostRun RunXrHost(const std::string& outDir, const std::vector<std::string>& arguments);

// Runs `count` jobs on `workers` threads; job i is `job(i)`.
void RunParallel(size_t count, unsigned workers, const std::function<void(size_t)>& job);
unsigned SweepWorkers();

// A per-frame series of session.json's "frames" as numbers (null entries
// read as -1; arrays as their length).
std::vector<double> Series(const nlohmann::json& session, const std::string& name);

// The folder for test artefacts: VEYRA_TEST_RESULTS or the build's.
std::string ResultsFolder();
// A fresh scratch folder for this test program's runs.
std::string ScratchFolder(const std::string& name);

void WriteText(const std::string& path, const std::string& text);
