/*
 * Prints headings to standard output and a throttled progress line to standard error.
 */
#include "terminal.h"

#include <cstdio>
#if defined(_WIN32)
#include <io.h>
#define XRHOST_ISATTY _isatty
#define XRHOST_FILENO _fileno
#else
#include <unistd.h>
#define XRHOST_ISATTY isatty
#define XRHOST_FILENO fileno
#endif

void PrintHeading(const char* name, const std::string& meaning) {
    std::printf("\n%s: %s\n", name, meaning.c_str());
}

ProgressLine::ProgressLine(uint32_t frames, bool enabled)
    : m_Frames(frames), m_Enabled(enabled), m_Terminal(XRHOST_ISATTY(XRHOST_FILENO(stderr)) != 0),
      m_Start(std::chrono::steady_clock::now()), m_LastShown(m_Start) {}

void ProgressLine::Update(uint32_t frame) {
    // Reads the clock only on every 16th frame and the last, to keep the cost per frame low.
    if (!m_Enabled || (frame % 16 != 0 && frame != m_Frames)) return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - m_Start).count();
    if (elapsed < 1.0) return;
    const double sinceShown = std::chrono::duration<double>(now - m_LastShown).count();
    // The first line needs no wait beyond the first second, and the last frame skips the interval.
    if (m_Shown && sinceShown < (m_Terminal ? 0.2 : 5.0) && frame != m_Frames) return;
    m_LastShown = now;
    m_Shown = true;
    // The rate is the average since the start: 1200 frames in 4 s show as 300. The trailing blanks
    // cover leftovers of a longer line.
    std::fprintf(stderr, "%sframe %u of %u, %.0f frames/s%s", m_Terminal ? "\r" : "", frame,
                 m_Frames, frame / elapsed, m_Terminal ? "   " : "\n");
    std::fflush(stderr);
}

void ProgressLine::Finish() {
    if (m_Shown && m_Terminal) std::fprintf(stderr, "\n");
}
