// The host side of a trace: every call of the host or the scripting layer
// into the plug-in ("call" and "ret" lines) and every host entry the
// plug-in calls ("h" lines), in the order they happen. While recording the
// lines go into the trace core's file; while replaying each one is compared
// with the next host line of the recording, strictly in order, and the
// first difference is the replay's divergence.
//
// The encoders hand over each part of a line as JSON text: the inputs as an
// array ("a"), the result ("r") and the outputs by name ("o"), an empty text
// for a part the line does not have.
//
// Threads: any; one mutex orders the comparisons. Lines carry the name of
// the thread they were made on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "veyratrace/trace_file.h"

struct EncodedCall {
    std::string inputs;
    std::string result;
    std::string outputs;
};

namespace hoststream {

void StartRecording();
// `trace` stays alive until Stop.
void StartReplay(const veyratrace::TraceFile* trace);
void Stop();
bool Active();
bool Replaying();

// The parameter names name the inputs' entries in a divergence.
void Entry(const char* name, const std::vector<const char*>& params, const EncodedCall& call);
void Call(const char* name, const std::vector<const char*>& params, const std::string& inputs);
void Return(const char* name, const EncodedCall& call);

// Replay: the index, in the trace's lines, of the next host line the plug-in
// is to make or the host is to call; the number of lines when none is left.
size_t Cursor();
// Notes a divergence of the host side at the line with index `index`.
void Diverge(size_t index, const std::string& field, const std::string& expected,
             const std::string& got, const std::string& what);

}  // namespace hoststream
