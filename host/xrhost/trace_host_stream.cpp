/*
 * Turns each call across the host boundary into one line, which is either written through the
 * trace core or compared with the recording. Entry, Call and Return ask Replaying which of the two
 * applies: Write builds the line's JSON, while Expect takes the next host line and checks its
 * kind, name and thread, then its parts through Same. All of them share one process-wide Stream,
 * whose cursor only moves forward until StartReplay resets it. Once a divergence is noted, Expect
 * returns without comparing. Stop has to come before the replayed trace is destroyed.
 */
#include "trace_host_stream.h"

#include <mutex>

#include "veyratrace/api.h"
#include "veyratrace/difference.h"
#include "veyratrace/json_writer.h"

using veyratrace::Json;
using veyratrace::LineKind;
using veyratrace::TraceLine;

namespace hoststream {

namespace {

// At most one mode is on: the two start functions each set their own member and clear the other's.
// The cursor is an index into all the trace's lines, not only the host's, so it can be compared
// directly with the replay's own line index.
struct Stream {
    std::mutex mutex;
    bool recording = false;
    const veyratrace::TraceFile* trace = nullptr;  // replaying
    size_t cursor = 0;
};

Stream g_Stream;

std::string ThreadName() {
    char name[64];
    veyratrace_thread_name(name, sizeof name);
    return name;
}

bool IsHostLine(LineKind kind) {
    return kind == LineKind::Host || kind == LineKind::Call || kind == LineKind::Return;
}

// Needs the mutex held and a trace set. With a frame line at 0, a platform line at 1 and a call at
// 2, a cursor of 0 moves to 2; with no host line left it stops at the number of lines.
void SkipToHostLine(Stream& stream) {
    const auto& lines = stream.trace->lines;
    while (stream.cursor < lines.size() && !IsHostLine(lines[stream.cursor].kind)) ++stream.cursor;
}

const char* KindWords(LineKind kind) {
    switch (kind) {
        case LineKind::Host: return "host entry";
        case LineKind::Call: return "call into the plug-in";
        case LineKind::Return: return "return from";
        default: return "line";
    }
}

// Keeps the first difference only, as a later one is often just its consequence. Without a line,
// as when the recording has ended, the frame is the trace core's current one and the line number
// is 0.
void Report(const TraceLine* line, const std::string& call, const std::string& thread,
            const std::string& field, const std::string& expected, const std::string& got,
            const std::string& what) {
    if (veyratrace_diverged() != 0) return;
    const std::string report = veyratrace::DivergenceText(
        {line != nullptr ? line->frame : veyratrace_frame(), "host", call, thread,
         line != nullptr ? line->number : 0, field, expected, got, what});
    veyratrace_diverge(report.c_str());
}

// Empty parts get no key at all, which Same relies on: it treats an absent key and an empty text
// alike. The thread is written only when it is not "main".
void Write(const char* key, const char* name, const std::string& inputs, const EncodedCall* call) {
    veyratrace::JsonWriter line;
    line.BeginObject();
    line.Key(key);
    line.String(name);
    const std::string thread = ThreadName();
    if (thread != "main") {
        line.Key("t");
        line.String(thread);
    }
    if (!inputs.empty()) {
        line.Key("a");
        line.Raw(inputs);
    }
    if (call != nullptr && !call->result.empty()) {
        line.Key("r");
        line.Raw(call->result);
    }
    if (call != nullptr && !call->outputs.empty()) {
        line.Key("o");
        line.Raw(call->outputs);
    }
    line.EndObject();
    veyratrace_write_line(line.Text().c_str());
}

// Compares one part of the line; false after a divergence.
bool Same(const TraceLine& line, const char* key, const std::string& text, const std::string& path,
          const std::vector<const char*>* params) {
    static const Json none;
    const auto found = line.json.find(key);
    const Json& expected = found != line.json.end() ? *found : none;
    // An empty text becomes null, the same value that stands in for an absent key, so a part that
    // neither side has compares as equal. Text that does not parse gives a discarded value instead
    // of an exception.
    const Json got = text.empty() ? Json() : Json::parse(text, nullptr, false);
    veyratrace::Difference difference;
    bool differs = false;
    // Inputs are compared one at a time so that a difference carries the parameter's name. The
    // loop runs to the longer list and sets null against the entries the other side lacks; with
    // two names given, a third input is reported as "a[2]".
    if (params != nullptr && expected.is_array() && got.is_array()) {
        for (size_t i = 0; i < expected.size() || i < got.size(); ++i) {
            const std::string name =
                i < params->size() ? (*params)[i] : "a[" + std::to_string(i) + "]";
            const Json& e = i < expected.size() ? expected[i] : none;
            const Json& g = i < got.size() ? got[i] : none;
            if (veyratrace::FindDifference(e, g, name, &difference)) {
                differs = true;
                break;
            }
        }
    } else {
        differs = veyratrace::FindDifference(expected, got, path, &difference);
    }
    if (!differs) return true;
    Report(&line, line.name, line.thread, difference.path, difference.expected, difference.got,
           "the plug-in's side of this call differs from the recording");
    return false;
}

void Expect(LineKind kind, const char* name, const std::vector<const char*>* params,
            const std::string& inputs, const EncodedCall* call) {
    Stream& stream = g_Stream;
    const std::lock_guard<std::mutex> guard(stream.mutex);
    if (veyratrace_diverged() != 0) return;
    SkipToHostLine(stream);
    const auto& lines = stream.trace->lines;
    const std::string thread = ThreadName();
    if (stream.cursor >= lines.size()) {
        return Report(nullptr, name, thread, "", "no call",
                      std::string(KindWords(kind)) + " " + name,
                      "the recording's host side ends here, but the plug-in goes on");
    }
    const TraceLine& line = lines[stream.cursor];
    if (line.kind != kind || line.name != name) {
        return Report(&line, line.name, line.thread, "",
                      std::string(KindWords(line.kind)) + " " + line.name,
                      std::string(KindWords(kind)) + " " + name,
                      "the host side goes another way than in the recording");
    }
    if (line.thread != thread) {
        return Report(&line, line.name, line.thread, "thread", line.thread, thread,
                      "the call is made on another thread than in the recording");
    }
    // The line counts as consumed before its parts are compared. A wrong kind, name or thread
    // returns earlier and leaves the cursor on the line that was expected.
    ++stream.cursor;
    if (!inputs.empty() && !Same(line, "a", inputs, "a", params)) return;
    if (call != nullptr) {
        if (!Same(line, "r", call->result, "r", nullptr)) return;
        Same(line, "o", call->outputs, "o", nullptr);
    }
}

}  // namespace

void StartRecording() {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    g_Stream.recording = true;
    g_Stream.trace = nullptr;
}

void StartReplay(const veyratrace::TraceFile* trace) {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    g_Stream.recording = false;
    g_Stream.trace = trace;
    g_Stream.cursor = 0;
}

void Stop() {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    g_Stream.recording = false;
    g_Stream.trace = nullptr;
}

bool Active() {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    return g_Stream.recording || g_Stream.trace != nullptr;
}

bool Replaying() {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    return g_Stream.trace != nullptr;
}

void Entry(const char* name, const std::vector<const char*>& params, const EncodedCall& call) {
    if (Replaying()) return Expect(LineKind::Host, name, &params, call.inputs, &call);
    Write("h", name, call.inputs, &call);
}

void Call(const char* name, const std::vector<const char*>& params, const std::string& inputs) {
    if (Replaying()) return Expect(LineKind::Call, name, &params, inputs, nullptr);
    Write("call", name, inputs, nullptr);
}

void Return(const char* name, const EncodedCall& call) {
    if (Replaying()) return Expect(LineKind::Return, name, nullptr, "", &call);
    Write("ret", name, "", &call);
}

// Skips to a host line before answering, so a result greater than an index means that the host
// line at that index has been matched already.
size_t Cursor() {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    if (g_Stream.trace == nullptr) return 0;
    SkipToHostLine(g_Stream);
    return g_Stream.cursor;
}

void Diverge(size_t index, const std::string& field, const std::string& expected,
             const std::string& got, const std::string& what) {
    const std::lock_guard<std::mutex> guard(g_Stream.mutex);
    const TraceLine* line = g_Stream.trace != nullptr && index < g_Stream.trace->lines.size()
                                ? &g_Stream.trace->lines[index]
                                : nullptr;
    Report(line, line != nullptr ? line->name : "", line != nullptr ? line->thread : "", field,
           expected, got, what);
}

}  // namespace hoststream
