/*
 * Moves one shared state between off, recording and replay, and serves the C interface from it. A
 * start function takes the state from off and resets what its mode needs; frame changes and
 * written lines then go to the file, or the replay checks that recorded calls were made; finish
 * closes the run and returns to off. Helpers that take a State expect the caller to hold its
 * mutex, which is not recursive, so they must not lock it again. Results such as the divergence,
 * the missing functions and the counters outlive finish and can be read afterwards.
 */
#include "state.h"

#include <cerrno>
#include <cstring>

#include "platform_layouts.h"
#include "veyratrace/difference.h"

namespace veyratrace::core {

// Built on first use, which C++ makes thread-safe, so callers may arrive from different threads
// without prior setup.
State& TheState() {
    static State state;
    return state;
}

// Cuts the text to size - 1 bytes to leave room for the terminator: "thread-12" into a buffer of 8
// becomes "thread-". A null or zero-sized buffer is left alone, so callers may pass neither.
void CopyOut(const std::string& text, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// The automatic name sticks: a later veyratrace_name_thread finds the thread present and does
// nothing, so a role has to be given before the first call that needs a name. The returned
// reference points into the map and stays valid until the next start clears it, so use it only
// while the mutex is held.
const std::string& ThreadName(State& state) {
    const auto id = std::this_thread::get_id();
    auto found = state.threads.find(id);
    if (found == state.threads.end()) {
        found = state.threads.emplace(id, "thread-" + std::to_string(++state.unnamedThreads)).first;
    }
    return found->second;
}

// A failed write is only remembered here and reported by veyratrace_finish. The counters include
// the newline and advance even when the write fails.
void WriteLine(State& state, const std::string& line) {
    if (state.file == nullptr) return;
    if (std::fwrite(line.data(), 1, line.size(), state.file) != line.size() ||
        std::fputc('\n', state.file) == EOF) {
        state.writeFailed = true;
    }
    state.bytes += line.size() + 1;
    ++state.lines;
}

// The report takes its frame from state.frame, not from a parameter; a caller reporting on another
// frame has to set that first, as CheckCallsMade does.
void Diverge(State& state, uint32_t line, const std::string& call, const std::string& thread,
             const std::string& field, const std::string& expected, const std::string& got,
             const std::string& what) {
    if (!state.divergence.empty()) return;
    state.divergence =
        DivergenceText({state.frame, "platform", call, thread, line, field, expected, got, what});
}

// Resumes at checkedLines, so each line is looked at once per replay. The scan stops at the first
// line whose frame is not below the limit and so relies on frames never decreasing in the trace:
// with lines of frames 0, 0, 1, 2 and a limit of 2, it checks three lines.
void CheckCallsMade(State& state, uint32_t frame) {
    auto& lines = state.trace.lines;
    while (state.checkedLines < lines.size() && lines[state.checkedLines].frame < frame) {
        const size_t index = state.checkedLines++;
        const TraceLine& line = lines[index];
        if ((line.kind != LineKind::Platform && line.kind != LineKind::Callback) ||
            state.consumed[index] != 0) {
            continue;
        }
        // The missed call belongs to an earlier frame than the one being entered, so the line's
        // own frame is lent to Diverge for the report and then put back.
        const uint32_t current = state.frame;
        state.frame = line.frame;
        Diverge(state, line.number, line.name, line.thread, "", "the call", "no call",
                line.kind == LineKind::Platform
                    ? "the recording has this platform call, which the plug-in did not make"
                    : "the recording has this callback, which was not made");
        state.frame = current;
        return;
    }
}

}  // namespace veyratrace::core

using namespace veyratrace;
using namespace veyratrace::core;

extern "C" uint32_t veyratrace_mode(void) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    return state.mode;
}

// Opens the file before changing the mode, so a failed start leaves the core off and the earlier
// run's results readable.
extern "C" int veyratrace_record_start(const char* path, const char* header, const char* target,
                                       char* error, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode != VEYRATRACE_OFF) {
        CopyOut("a recording or replay is already running", error, size);
        return 1;
    }
    // Binary mode keeps Windows from turning each newline into two bytes, which would make the
    // file longer than state.bytes says.
    state.file = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (state.file == nullptr) {
        CopyOut(std::string("cannot write the trace ") + (path ? path : "(none)") + ": " +
                    std::strerror(errno),
                error, size);
        return 1;
    }
    state.mode = VEYRATRACE_RECORD;
    state.frame = 0;
    state.bytes = state.lines = 0;
    state.writeFailed = false;
    state.target = target != nullptr ? target : "";
    state.missing.clear();
    state.threads.clear();
    state.unnamedThreads = 0;
    // Clearing the names also drops those given before the start, so other threads must be named
    // again after it.
    state.threads[std::this_thread::get_id()] = "main";
    state.books.Clear();
    // Comes after the counters are reset, so the header counts as the first line: a null header
    // gives "{}", 1 line and 3 bytes.
    WriteLine(state, header != nullptr ? header : "{}");
    return 0;
}

// Reads the whole trace first and enters replay only if that succeeds, then sorts the platform
// lines into queues. Each queue holds the calls of one function on one thread in trace order, so
// threads may interleave differently than in the recording.
extern "C" int veyratrace_replay_start(const char* path, char* error, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode != VEYRATRACE_OFF) {
        CopyOut("a recording or replay is already running", error, size);
        return 1;
    }
    std::string message;
    if (!ReadTraceFile(path != nullptr ? path : "", &state.trace, &message)) {
        CopyOut(message, error, size);
        return 1;
    }
    state.mode = VEYRATRACE_REPLAY;
    state.frame = 0;
    state.divergence.clear();
    state.threads.clear();
    state.unnamedThreads = 0;
    state.threads[std::this_thread::get_id()] = "main";
    state.books.Clear();
    state.queues.clear();
    state.consumed.assign(state.trace.lines.size(), 0);
    state.checkedLines = 0;
    for (size_t i = 0; i < state.trace.lines.size(); ++i) {
        const TraceLine& line = state.trace.lines[i];
        if (line.kind != LineKind::Platform) continue;
        // A name not in the platform list yields kPlatformFunctionCount, so such lines of a thread
        // share one queue that no real function number reaches.
        const uint32_t function = FindPlatformFunction(line.name);
        state.queues[{line.thread, function}].lines.push_back(i);
    }
    return 0;
}

// A replay's divergence does not change the status, which covers only the file; ask
// veyratrace_diverged for the outcome.
extern "C" int veyratrace_finish(char* error, size_t size) {
    // Called before the mutex is taken, so the callback thread can still get the mutex while it is
    // being stopped.
    StopCallbackThread();
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    int status = 0;
    if (state.mode == VEYRATRACE_RECORD && state.file != nullptr) {
        // fclose stands first so that the file is closed even when an earlier write failed. Its
        // own result matters too, since buffered data may reach the disk only here.
        if (std::fclose(state.file) != 0 || state.writeFailed) {
            CopyOut("the trace could not be written completely", error, size);
            status = 1;
        }
        state.file = nullptr;
    }
    // No frame follows the last one, so the highest limit makes the check run on to the end of the
    // trace.
    if (state.mode == VEYRATRACE_REPLAY) CheckCallsMade(state, UINT32_MAX);
    ClearCallbacks();
    state.mode = VEYRATRACE_OFF;
    return status;
}

// Checks the recorded calls before the frame moves on. A recording gets a marker line only when
// the number changes: right after a start, setting frame 0 writes nothing and setting frame 1
// writes {"frame":1}.
extern "C" void veyratrace_set_frame(uint32_t frame) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode == VEYRATRACE_REPLAY) CheckCallsMade(state, frame);
    if (state.mode == VEYRATRACE_RECORD && frame != state.frame) {
        WriteLine(state, "{\"frame\":" + std::to_string(frame) + "}");
    }
    state.frame = frame;
}

extern "C" uint32_t veyratrace_frame(void) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    return state.frame;
}

extern "C" void veyratrace_name_thread(const char* role) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    const auto id = std::this_thread::get_id();
    if (role == nullptr || state.threads.count(id) != 0) return;
    std::string name = role;
    // Names have to differ because replay queues are keyed by them. With "device" and "device-2"
    // taken, the next "device" thread becomes "device-3".
    for (uint32_t n = 2;; ++n) {
        bool taken = false;
        for (const auto& entry : state.threads) taken = taken || entry.second == name;
        if (!taken) break;
        name = std::string(role) + "-" + std::to_string(n);
    }
    state.threads[id] = name;
}

extern "C" void veyratrace_thread_name(char* out, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    CopyOut(ThreadName(state), out, size);
}

extern "C" void veyratrace_write_line(const char* line) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode == VEYRATRACE_RECORD && line != nullptr) WriteLine(state, line);
}

extern "C" uint64_t veyratrace_bytes_written(void) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    return state.bytes;
}

extern "C" uint64_t veyratrace_lines_written(void) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    return state.lines;
}

// Stores a finished report as it is, under the same first-one-wins rule as Diverge.
extern "C" void veyratrace_diverge(const char* report) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.divergence.empty() && report != nullptr) state.divergence = report;
}

extern "C" uint8_t veyratrace_diverged(void) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    return state.divergence.empty() ? 0 : 1;
}

extern "C" void veyratrace_divergence(char* out, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    CopyOut(state.divergence, out, size);
}

extern "C" void veyratrace_record_target(char* out, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    CopyOut(state.target, out, size);
}

// Names are kept as reported, so a function reported twice is listed twice. The list is emptied
// only when a recording starts.
extern "C" void veyratrace_platform_missing(const char* function) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (function != nullptr) state.missing.push_back(function);
}

extern "C" void veyratrace_missing_functions(char* out, size_t size) {
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    std::string list;
    for (const std::string& name : state.missing) list += (list.empty() ? "" : ",") + name;
    CopyOut(list, out, size);
}

// Needs no lock because makeTexture is atomic. Neither a start nor finish resets it, so one call
// serves later replays as well.
extern "C" void veyratrace_set_texture_maker(uint32_t (*make)(uint32_t, uint32_t, uint8_t)) {
    TheState().makeTexture.store(make);
}
