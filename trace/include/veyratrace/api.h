// The trace core: the one place in a process that knows whether the
// plug-in's calls are being recorded or replayed, which frame and thread a
// call belongs to, and the books of tokens. In a recording it writes the
// trace file, one line per call; in a replay it answers every platform call
// from the recording and keeps the first divergence. xrhost drives it; the
// recording and the replay platform (the four vendor libraries of their own
// folders) and xrhost's host boundary call into it.
//
// A C interface: the libraries that share the core carry C++ runtimes of
// their own on Windows.
//
// Threads: any. One lock guards the state and the file; a call's line is
// written when it ends, so lines follow the order in which calls end. The
// thread that starts a recording or replay is "main"; others get a name
// from veyratrace_name_thread or, failing that, "thread-N" in order of
// their first call.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VEYRATRACE_BUILD)
#define VEYRATRACE_API __declspec(dllexport)
#else
#define VEYRATRACE_API __declspec(dllimport)
#endif
#else
#define VEYRATRACE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { VEYRATRACE_OFF = 0, VEYRATRACE_RECORD = 1, VEYRATRACE_REPLAY = 2 };

VEYRATRACE_API uint32_t veyratrace_mode(void);

// Starts a recording into `path`, whose first line is `header` (a JSON
// object). The recording platform forwards every call to the libraries in
// `target`, there named "recorded_<name>". 0 on success; otherwise 1 with a
// message in `error`.
VEYRATRACE_API int veyratrace_record_start(const char* path, const char* header, const char* target,
                                           char* error, size_t size);
// Starts a replay of the trace at `path`. 0 on success; 1 with a message.
VEYRATRACE_API int veyratrace_replay_start(const char* path, char* error, size_t size);
// Ends the recording (the file is complete once this returns 0) or the
// replay (what the recording holds and the plug-in did not call is a
// divergence). 1 with a message when the file could not be written.
VEYRATRACE_API int veyratrace_finish(char* error, size_t size);

// The frame the calls from now on belong to. A replay first checks that
// every platform call recorded for earlier frames was made.
VEYRATRACE_API void veyratrace_set_frame(uint32_t frame);
VEYRATRACE_API uint32_t veyratrace_frame(void);
// Names the calling thread by its role ("graphics", "device") unless it has
// a name already.
VEYRATRACE_API void veyratrace_name_thread(const char* role);
// The calling thread's name, NUL-terminated, cut to `size`.
VEYRATRACE_API void veyratrace_thread_name(char* out, size_t size);
// Appends one line to the recording (nothing outside one).
VEYRATRACE_API void veyratrace_write_line(const char* line);
// Bytes written and lines so far.
VEYRATRACE_API uint64_t veyratrace_bytes_written(void);
VEYRATRACE_API uint64_t veyratrace_lines_written(void);

// Books: the token `value` of `kind` (veyratrace::Kind) is written as, with
// `flow` 0 for a value passed in and 1 for one handed out; the value of a
// token in this run (width, height and depth: what a replay needs to make a
// texture it has not seen).
VEYRATRACE_API void veyratrace_token(uint32_t kind, uint64_t value, uint32_t flow, char* out,
                                     size_t size);
VEYRATRACE_API uint64_t veyratrace_token_value(uint32_t kind, const char* token, uint32_t width,
                                               uint32_t height, uint8_t depth);
// Makes a GL texture for a replay (the replay graphics library sets it).
VEYRATRACE_API void veyratrace_set_texture_maker(uint32_t (*make)(uint32_t width, uint32_t height,
                                                                  uint8_t depth));

// The first divergence of a replay, as a JSON object with "frame", "call",
// "line", "field", "expected", "got" and "what"; later ones are ignored.
VEYRATRACE_API void veyratrace_diverge(const char* report);
VEYRATRACE_API uint8_t veyratrace_diverged(void);
// The report, NUL-terminated, cut to `size`; empty when there is none.
VEYRATRACE_API void veyratrace_divergence(char* out, size_t size);

// Platform calls, `function` numbered as in veyratrace/platform_functions.h,
// `args` the addresses of its arguments. A recording encodes the inputs at
// begin and the outputs and result at end; a replay answers the call.
VEYRATRACE_API void* veyratrace_platform_begin(uint32_t function, void* const* args);
VEYRATRACE_API void veyratrace_platform_end(void* call, void* const* args, const void* result);
VEYRATRACE_API void veyratrace_platform_answer(uint32_t function, void* const* args, void* result);
// The folder the recording platform forwards to, NUL-terminated.
VEYRATRACE_API void veyratrace_record_target(char* out, size_t size);
// The recording platform found `function` missing in its target library:
// the recording does not show what the plug-in would see there.
VEYRATRACE_API void veyratrace_platform_missing(const char* function);
// The functions found missing, comma-separated; empty when none.
VEYRATRACE_API void veyratrace_missing_functions(char* out, size_t size);

// A controller callback the platform makes into the plug-in: `callback` the
// entry's place in the callbacks record (0 OnGestureStart ... 6
// OnDisconnect), `input` the input service's handle, `code` the button
// (entries 3 and 4), `gesture` the gesture record (entries 0 to 2).
VEYRATRACE_API void veyratrace_callback(uint32_t callback, uint64_t input, uint8_t id,
                                        uint32_t code, const void* gesture);
// Replay: makes the recorded callback of trace line `line` on the platform's
// callback thread and waits for it. 0 when made; 1 on a divergence.
VEYRATRACE_API int veyratrace_replay_callback(uint32_t line);

// Problems in the core's descriptions of the platform calls (an adjustment
// naming a function or parameter that does not exist), or empty.
VEYRATRACE_API void veyratrace_self_check(char* out, size_t size);

#ifdef __cplusplus
}
#endif
