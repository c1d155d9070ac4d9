// The trace core's state behind its C interface: the mode, the frame, the
// threads' names, the file of a recording, the lines of a replay with the
// queue of platform calls per thread and function, the books and the first
// divergence.
//
// Threads: every member is guarded by `mutex`, except the books, which
// guard themselves and may be used with or without it held.
#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "veyratrace/api.h"
#include "veyratrace/arena.h"
#include "veyratrace/books.h"
#include "veyratrace/trace_file.h"

namespace veyratrace::core {

class CoreBooks : public Books {
public:
    std::string Token(Kind kind, uint64_t value, Flow flow) override;
    uint64_t Value(Kind kind, std::string_view token, const TextureHint& hint) override;
    void Clear();

private:
    struct Book {
        std::map<uint64_t, uint32_t> tokens;
        std::map<uint32_t, uint64_t> values;
        uint32_t last = 0;
    };
    Book& Of(Kind kind);
    uint64_t Make(Kind kind, uint32_t number, const TextureHint& hint);

    std::mutex m_Mutex;
    Book m_Books[4];
};

struct ReplayQueue {
    std::vector<size_t> lines;  // indices into the trace's lines, in order
    size_t next = 0;
};

struct State {
    std::mutex mutex;
    uint32_t mode = VEYRATRACE_OFF;
    uint32_t frame = 0;
    std::map<std::thread::id, std::string> threads;
    uint32_t unnamedThreads = 0;
    std::string divergence;
    CoreBooks books;
    std::atomic<uint32_t (*)(uint32_t, uint32_t, uint8_t)> makeTexture{nullptr};

    // Recording.
    std::FILE* file = nullptr;
    std::string target;
    std::vector<std::string> missing;
    uint64_t bytes = 0;
    uint64_t lines = 0;
    bool writeFailed = false;

    // Replay.
    TraceFile trace;
    std::map<std::pair<std::string, uint32_t>, ReplayQueue> queues;  // by thread and function
    std::vector<uint8_t> consumed;                                   // per line of the trace
    size_t checkedLines = 0;  // lines before this one are checked for calls not made
    Arena arena;
};

State& TheState();

// The calling thread's name; names it "thread-N" on its first call. Hold the mutex.
const std::string& ThreadName(State& state);
// Writes one line (the newline is added). Hold the mutex.
void WriteLine(State& state, const std::string& line);
// Keeps the first divergence. Hold the mutex.
void Diverge(State& state, uint32_t line, const std::string& call, const std::string& thread,
             const std::string& field, const std::string& expected, const std::string& got,
             const std::string& what);
// The platform lines of frames before `frame` that no call consumed are
// divergences. Hold the mutex.
void CheckCallsMade(State& state, uint32_t frame);
// Stops the thread that makes replayed callbacks.
void StopCallbackThread();
// Forgets the registered callbacks of a replay.
void ClearCallbacks();

void CopyOut(const std::string& text, char* out, size_t size);

}  // namespace veyratrace::core
