// xrhost's command line: every option, checked before anything runs. Numbers
// are range-checked; paths are kept as given and made absolute by the caller
// before it changes directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "veyrahost/host_simulator.h"

// Exit codes, as `--help` lists them.
enum XrHostExit : int {
    kExitClean = 0,           // every frame ran, nothing failed unexpectedly
    kExitSessionFailed = 1,   // failures outside the fault schedule, or contract problems
    kExitUsage = 2,           // bad command line or scenario file
    kExitNoPlugin = 3,        // the plug-in did not load, or a required device was missing
    kExitWriteFailed = 4,     // an output file could not be written
    kExitReplayDiverged = 5,  // the plug-in diverged from the recording it replayed
};

struct XrHostOptions {
    std::string pluginPath;    // empty: the plug-in next to xrhost
    std::string vendorDir;     // empty: the vendor folder next to xrhost
    std::string scenarioPath;  // empty: the built-in default scenario
    std::string outDir = "xrhost-out";
    std::string recordPath;                        // --record: the trace to write
    std::string replayPath;                        // --replay: the trace to replay
    std::optional<uint32_t> frames;                // overrides the scenario's length
    std::optional<std::vector<uint32_t>> capture;  // frames whose eye layers become PNGs
    std::vector<std::string> only;                 // subsystems to drive; empty: all
    bool requireDevice = false;
    bool printTrace = false;  // every trace line as it arrives
    bool quiet = false;       // the closing summary only
    bool progress = true;
    bool remoteConfigured = false;
    bool help = false;
    bool version = false;
    veyrahost::HostConfig host;  // interfaces offered, renderer id
};

// The subsystems --only accepts, in the order xrhost drives them.
extern const char* const kSubsystemNames[6];

// False, with a message in `error`, on a bad command line.
bool ParseOptions(int argc, char** argv, XrHostOptions* options, std::string* error);

// The complete usage text: every option, its default, the exit codes.
std::string UsageText();

// Parses a decimal number within [minimum, maximum]; false with a message
// naming `what` for a sign, a non-digit, an overflow or a value out of range.
bool ParseBoundedNumber(const std::string& text, uint64_t minimum, uint64_t maximum,
                        const std::string& what, uint64_t* out, std::string* error);
