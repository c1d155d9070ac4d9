// xrhost's terminal output: section headings that say what the section's
// values mean, and the progress line of long runs.
//
// Threads: the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// "name: meaning" on a line of its own, after a blank line.
void PrintHeading(const char* name, const std::string& meaning);

// A progress line ("frame n of N, r frames/s") once a run has taken longer
// than a second: rewritten in place on a terminal, a new line every few
// seconds otherwise. On standard error, so that standard output stays the
// report.
class ProgressLine {
public:
    ProgressLine(uint32_t frames, bool enabled);
    void Update(uint32_t frame);
    // Clears the line on a terminal.
    void Finish();

private:
    uint32_t m_Frames;
    bool m_Enabled;
    bool m_Terminal;
    bool m_Shown = false;
    std::chrono::steady_clock::time_point m_Start;
    std::chrono::steady_clock::time_point m_LastShown;
};
