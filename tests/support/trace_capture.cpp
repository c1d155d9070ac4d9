/*
 * Collects the trace lines the host interfaces receive in one mutex-guarded list shared by the
 * whole process, so every TraceCapture reads and clears the same lines. Constructing one empties
 * that list before its recorder is installed.
 */
#include "support/trace_capture.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/host.h"

using namespace veyra;

namespace {

std::mutex g_LinesMutex;
std::vector<TraceLine> g_Lines;

void RecordTrace(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer text is cut at 2047 characters; the format is kept whole, since Count compares it
    // exactly.
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(g_LinesMutex);
    g_Lines.push_back({level, format, text});
}

}  // namespace

TraceCapture::TraceCapture(HostInterfaces* registry, HostGraphics* graphics)
    : m_Trace{RecordTrace}, m_PreviousRegistry(GetHostInterfaces()),
      m_PreviousGraphics(GetHostGraphics()), m_PreviousTrace(GetHostTrace()) {
    Clear();
    SetHostInterfaces(registry, graphics, &m_Trace);
}

// Nested captures must end in reverse order, because each puts back what it found.
TraceCapture::~TraceCapture() {
    SetHostInterfaces(m_PreviousRegistry, m_PreviousGraphics, m_PreviousTrace);
}

std::vector<TraceLine> TraceCapture::Lines() const {
    std::lock_guard<std::mutex> guard(g_LinesMutex);
    return g_Lines;
}

size_t TraceCapture::Count(const std::string& format) const {
    std::lock_guard<std::mutex> guard(g_LinesMutex);
    size_t count = 0;
    for (const TraceLine& line : g_Lines) count += line.format == format;
    return count;
}

void TraceCapture::Clear() {
    std::lock_guard<std::mutex> guard(g_LinesMutex);
    g_Lines.clear();
}
