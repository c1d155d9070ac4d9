/*
 * Drives a whole session: the constructor finds the exports and builds the sections, and Run takes
 * them through set-up, the numbered frames and tear-down. Set-up is frame 0 and tear-down the
 * frame after the last, each with a record of its own. Sections report problems through Fail,
 * which uses the current frame and the scenario's faults to tell expected failures from unexpected
 * ones. Trace lines cross from other threads through one locked queue, and the rest of the
 * bookkeeping happens in Run's thread. Long sessions keep counts but shorten the lists.
 */
#include "session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "device_script.h"
#include "sections.h"
#include "session_limits.h"
#include "simdevice/control.h"
#include "trace_exports.h"
#include "trace_host_stream.h"

namespace {

// Trace lines arrive on whichever thread traced; they wait here until the
// main thread notes them at the end of the frame.
struct PendingTrace {
    std::mutex mutex;
    std::vector<veyrahost::TraceLine> lines;  // guarded by mutex
};

PendingTrace g_PendingTrace;

}  // namespace

SessionContext::SessionContext(veyrahost::HostSimulator& host, const Scenario& scenario,
                               const XrHostOptions& options, const RunLocation& location,
                               OutputFolder& output)
    : m_Host(host), m_Scenario(scenario), m_Options(options), m_Location(location),
      m_Output(output) {
    // A frame count from the options wins over the scenario's. It is set early because
    // KeepsSeries, used further down, may depend on it.
    m_Frames = options.frames.value_or(scenario.frames);
    m_Exports.Find(host, &m_MissingExports);
    // The table is handed over once Find has filled it and before the sections are made.
    if (hoststream::Active()) tracehost::TraceExports(&m_Exports);
    const bool echo = options.printTrace;
    {
        // What the plug-in traced while it loaded counts to the set-up.
        const std::lock_guard<std::mutex> guard(g_PendingTrace.mutex);
        // The assignment also replaces whatever an earlier session left in this global queue.
        g_PendingTrace.lines = host.TraceLines();
    }
    // Runs on the tracing thread, so it captures only the echo flag and touches no member of the
    // session; the line goes through the locked queue.
    host.SetTraceListener(
        [echo](const veyrahost::TraceLine& line) {
            if (echo) {
                const bool endsLine = !line.text.empty() && line.text.back() == '\n';
                std::printf("  trace %d: %s%s", line.level, line.text.c_str(),
                            endsLine ? "" : "\n");
                std::fflush(stdout);
            }
            const std::lock_guard<std::mutex> guard(g_PendingTrace.mutex);
            g_PendingTrace.lines.push_back(line);
        },
        KeepsSeries());
    // Comes last because the section factories are given this context and use it at once, for the
    // selection and the meter.
    m_Sections = MakeSections(*this);
}

// Each time is worked out from frame 0, so rounding does not add up: at 60 frames a second, frame
// 1 is 16,666,666 ns and frame 3 exactly 50,000,000. The product is formed in 64 bits, since 32
// would overflow from frame 5.
uint64_t SessionContext::FrameNanoseconds(uint32_t frame) const {
    return uint64_t{frame} * 1'000'000'000ull / m_Scenario.frameRate;
}

bool SessionContext::Selected(const std::string& subsystem) const {
    // A provider whose host interface --without withholds registers nothing
    // to drive.
    const veyrahost::HostConfig& host = m_Options.host;
    if ((subsystem == "display" && !host.display) || (subsystem == "meshing" && !host.meshing) ||
        (subsystem == "input" && !host.input)) {
        return false;
    }
    // An empty list of chosen subsystems selects them all, apart from those withheld above.
    return m_Options.only.empty() || std::find(m_Options.only.begin(), m_Options.only.end(),
                                               subsystem) != m_Options.only.end();
}

// Takes a session frame and maps it to the script's before comparing. Anything left out of the
// scenario counts as a fault in force for the whole session.
bool SessionContext::FaultActive(uint32_t frame) const {
    if (!m_Scenario.leftOut.empty()) return true;
    frame = m_Scenario.ScriptFrame(frame);
    return std::any_of(
        m_Scenario.faults.begin(), m_Scenario.faults.end(),
        [frame](const FunctionFault& fault) { return fault.frames.Contains(frame); });
}

bool SessionContext::KeepsSeries() const {
    return m_Scenario.keepSeries.value_or(m_Frames <= kMaxSeriesFrames);
}

// Given the present size of a list, tells whether one more entry may be added. Only long sessions
// have a limit.
bool SessionContext::KeepsMore(size_t kept) const {
    return KeepsSeries() || kept < kKeptInLongSessions;
}

// The counters rise for each failure, even when the list is full, so totals stay right in long
// sessions. A failure during a scripted fault is still recorded, but marked as expected.
void SessionContext::Fail(const std::string& subsystem, const std::string& what) {
    const bool expected = FaultActive(m_Frame);
    ++m_FailureCount;
    if (!expected) ++m_UnexpectedFailures;
    if (KeepsMore(m_Failures.size())) m_Failures.push_back({m_Frame, subsystem, what, expected});
}

void SessionContext::NoteTraceLines(FrameRecord* record) {
    std::vector<veyrahost::TraceLine> lines;
    {
        const std::lock_guard<std::mutex> guard(g_PendingTrace.mutex);
        // Swapping keeps the lock short: tracing threads do not wait while the lines are worked
        // through, and lines that arrive meanwhile stay for the next call.
        lines.swap(g_PendingTrace.lines);
    }
    for (const veyrahost::TraceLine& line : lines) {
        // Six counters cover levels 0 to 5; a level outside them, such as -1 or 9, is counted
        // under 5 instead of indexing past the array.
        const size_t level = line.level >= 0 && line.level < 6 ? size_t(line.level) : 5;
        ++m_LogLevels[level];
        ++record->logLines[level];
        std::string text = line.text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if ((line.level == 0 || line.level == 2) && KeepsMore(m_NotableLines.size())) {
            m_NotableLines.push_back({m_Frame, line.level, text});
        }
        // Raises the failure count, which is why Run notes the trace lines before it works out the
        // frame's failures.
        if (line.level == 0) Fail("log", "error line: " + text);
    }
}

void SessionContext::Run(const std::function<void(uint32_t frame)>& progress) {
    const auto started = std::chrono::steady_clock::now();
    m_Ledger.Calibrate();
    // A long session's ledger has two rows: the set-up and everything after.
    m_Ledger.Open(KeepsSeries() ? m_Frames : 0);
    // Stays installed until the tear-down is over, so calls made while sections start, finish and
    // settle reach the ledger too.
    veyrahost::SetCallObserver(&m_Ledger);
    // Two more than the frames, for the set-up and tear-down records.
    if (KeepsSeries()) m_Records.reserve(size_t{m_Frames} + 2);
    DeviceScript device(*this);

    // Set-up: the device as the scenario has it at frame 0, then every
    // section started in order.
    m_Frame = 0;
    for (FrameObserver* observer : m_Observers) observer->FrameStarted(0);
    m_Ledger.SetFrame(0);
    m_Host.SetFrame(0);
    FrameRecord setup;
    for (const std::string& name : m_MissingExports) Fail("plug-in", "export " + name + " missing");
    device.Start();
    setup.faultActive = FaultActive(0);
    for (const auto& section : m_Sections) section->Start(*this);
    NoteTraceLines(&setup);
    m_Records.push_back(setup);
    for (FrameObserver* observer : m_Observers) observer->FrameEnded(setup);

    for (uint32_t frame = 1; frame <= m_Frames; ++frame) {
        m_Frame = frame;
        for (FrameObserver* observer : m_Observers) observer->FrameStarted(frame);
        m_Ledger.SetFrame(frame);
        m_Host.SetFrame(frame);
        const size_t failuresBefore = m_FailureCount;
        FrameRecord record;
        record.frame = frame;
        record.seconds = FrameSeconds(frame);
        record.faultActive = FaultActive(frame);
        // The clock is moved by a difference, not set. It must not already be past the frame's
        // time, as the unsigned subtraction would wrap round.
        sim_advance_time(FrameNanoseconds(frame) - sim_time_ns());
        sim_set_frame(frame);
        device.Frame(frame);
        for (const auto& section : m_Sections) section->Frame(*this, frame, record);
        NoteTraceLines(&record);
        // The failures added since the frame began, held at 65535 so that a larger number does not
        // wrap in the 16-bit field.
        record.failures =
            static_cast<uint16_t>(std::min<size_t>(m_FailureCount - failuresBefore, UINT16_MAX));
        if (KeepsSeries()) m_Records.push_back(record);
        for (FrameObserver* observer : m_Observers) observer->FrameEnded(record);
        if (progress) progress(frame);
    }

    // Tear-down, in reverse order.
    m_Frame = m_Frames + 1;
    for (FrameObserver* observer : m_Observers) observer->FrameStarted(m_Frame);
    m_Ledger.SetFrame(m_Frame);
    m_Host.SetFrame(m_Frame);
    FrameRecord teardown;
    teardown.frame = m_Frame;
    // The simulated clock is not advanced for the tear-down, so its record carries the last
    // frame's time.
    teardown.seconds = FrameSeconds(m_Frames);
    device.Frame(m_Frame);
    teardown.faultActive = FaultActive(m_Frame);
    // A section finishes before those started ahead of it, so what it still needs from them, such
    // as input, is there until it has let go.
    for (auto section = m_Sections.rbegin(); section != m_Sections.rend(); ++section) {
        (*section)->Finish(*this);
    }
    device.Finish();
    // A separate round after all the finishing, because a section may share a resource with
    // another and can check it only when both are done.
    for (const auto& section : m_Sections) section->Settled(*this);
    veyrahost::SetCallObserver(nullptr);
    NoteTraceLines(&teardown);
    m_Records.push_back(teardown);
    for (FrameObserver* observer : m_Observers) observer->FrameEnded(teardown);
    m_ContractProblemCount = m_Host.ContractViolationCount();
    for (const veyrahost::ContractViolation& violation : m_Host.ContractViolations()) {
        m_ContractProblems.push_back(veyrahost::DescribeViolation(violation));
    }
    m_WallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}
