// A trace file read back: its header and its lines, each with the frame it
// was written in, its stream, the call's name and its thread. The format is
// described in docs/trace-format.md.
//
// Threads: reading is pure; a TraceFile is read-only once read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veyratrace/record_layout.h"

namespace veyratrace {

inline constexpr uint32_t kTraceVersion = 1;

enum class LineKind : uint8_t {
    Frame,     // {"frame":N}: the frames after it belong to frame N
    Platform,  // {"p":...}: a platform call the plug-in made
    Callback,  // {"cb":...}: a platform callback into the plug-in
    Host,      // {"h":...}: a host entry the plug-in called
    Call,      // {"call":...}: a call of the host or the scripting layer into the plug-in
    Return,    // {"ret":...}: its return
};

struct TraceLine {
    uint32_t number = 0;  // in the file, from 1 (the header)
    LineKind kind = LineKind::Frame;
    uint32_t frame = 0;
    std::string name;
    std::string thread;  // "main" when the line names none
    Json json;
};

struct TraceFile {
    Json header;
    std::vector<TraceLine> lines;
};

// The key each kind of line starts with.
const char* LineKey(LineKind kind);

// False, with a message naming the file and line, for a file that cannot be
// read or is not a trace of this version.
bool ReadTraceFile(const std::string& path, TraceFile* out, std::string* error);
bool ParseTrace(const std::string& text, const std::string& source, TraceFile* out,
                std::string* error);

}  // namespace veyratrace
