// HostTrace and HostGraphics, and the printf-style formatting the host
// shares with its contract checks.
#include <cstdarg>
#include <cstdio>

#include "host_state.h"

namespace veyrahost::detail {

// Formats in two passes: the first measures, the second writes. An empty result and a formatting
// error both give an empty string.
std::string FormatArguments(const char* format, va_list args) {
    va_list measure;
    // The measuring pass consumes its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is for the terminator, which lands on the string's own: "%d frames" with 12
    // measures 9, and 10 bytes are written.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatArguments(format, args);
    va_end(args);
    return text;
}

namespace {

// Shared by the plug-in's Trace entry and TraceWithArguments. A null format gives a line with
// empty format and text.
void TraceFormatted(int32_t level, const char* format, va_list args) {
    TraceLine line{level, format != nullptr ? format : "", {}};
    if (format != nullptr) line.text = FormatArguments(format, args);
    std::function<void(const TraceLine&)> listener;
    RecordEntry("Trace", EntryThread::Any, [&](HostSimulator::State& host) {
        if (host.keepTraceLines) host.traceLines.push_back(line);
        // Copied here and called after RecordEntry has returned, so that the listener does not run
        // inside the recording callback.
        listener = host.traceListener;
    });
    if (listener) listener(line);
}

// A real C variadic function: the plug-in passes printf arguments through.
void Trace(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    TraceFormatted(level, format, args);
    va_end(args);
}

uint32_t GetRenderer() {
    uint32_t renderer = 0;
    RecordEntry("GetRenderer", EntryThread::Any,
                [&](HostSimulator::State& host) { renderer = host.config.renderer; });
    return renderer;
}

HostTrace g_Trace{Trace};
HostGraphics g_Graphics{GetRenderer};

}  // namespace

// The tables have static storage, so these pointers stay valid while the program runs.
HostTrace* TraceTable() { return &g_Trace; }
HostGraphics* GraphicsTable() { return &g_Graphics; }

}  // namespace veyrahost::detail

namespace veyrahost {

void TraceWithArguments(int32_t level, const char* format, va_list args) {
    detail::TraceFormatted(level, format, args);
}

}  // namespace veyrahost
