// One xrhost session: the scenario's frames run in order, and in each frame
// the device script moves the simulated device, then every selected
// subsystem's section drives the plug-in as the engine would (input first,
// as the engine updates input before it renders) and notes what it saw in
// the frame's record.
//
// Frame 0 is the set-up (sections start, the scenario's set-up faults are in
// force), frames 1 to N the session, N + 1 the tear-down. Observers see the
// start and end of every frame; a recorder hooks in there.
//
// Threads: the main thread, except the display's graphics-thread callbacks
// (which the main thread waits for) and the device's controller events,
// which arrive on the simulated input service's thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ledger.h"
#include "options.h"
#include "output_folder.h"
#include "plugin_exports.h"
#include "run_location.h"
#include "scenario.h"
#include "veyrahost/host_simulator.h"

// What one frame showed, for the session's series.
struct FrameRecord {
    uint32_t frame = 0;
    double seconds = 0;
    // Perception: the device's head (x, y, z, yaw degrees) and what the
    // plug-in reported for it (host convention, x, y, z, yaw).
    std::array<float, 4> deviceHead{};
    std::array<float, 4> hostHead{};
    bool hostHeadValid = false;
    // Display.
    uint8_t framesBegun = 0, framesEnded = 0, passes = 0;
    bool singlePass = true;
    bool displayed = false;  // the display section ran this frame
    // Input: a bit per connected device id; feature values the provider set.
    uint32_t devicesConnected = 0;
    uint32_t featuresReported = 0;
    // Meshing: blocks and vertices the host holds, blocks changed this pass.
    uint32_t meshBlocks = 0, meshVertices = 0, meshChanged = 0;
    // Image tracking: the lists of the frame's change set.
    uint16_t imagesAdded = 0, imagesUpdated = 0, imagesRemoved = 0;
    // Gestures read this frame.
    uint16_t keyPoseEvents = 0, touchpadEvents = 0;
    // Trace lines by level (0 errors ... 5 unresolved symbols).
    std::array<uint16_t, 6> logLines{};
    uint16_t failures = 0;
    bool faultActive = false;
};

struct Failure {
    uint32_t frame;
    std::string subsystem;
    std::string what;
    bool expected;  // under a fault the scenario injects
};

class SessionContext;

// One subsystem as xrhost drives it.
class Section {
public:
    virtual ~Section() = default;
    virtual const char* Name() const = 0;
    // In frame 0, in section order.
    virtual void Start(SessionContext& session) = 0;
    virtual void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) = 0;
    // In frame N + 1, in reverse section order.
    virtual void Finish(SessionContext& session) = 0;
    // Once every section has finished: what the device was left with.
    virtual void Settled(SessionContext&) {}
    // The terminal section: what happened, with what the values mean.
    virtual void Print(const SessionContext& session) const = 0;
    // The section's part of session.json (besides the frame series).
    virtual nlohmann::json Describe(const SessionContext& session) const = 0;
};

// Sees each frame's start (before the device moves) and end (record done).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void FrameStarted(uint32_t frame) = 0;
    virtual void FrameEnded(const FrameRecord& record) = 0;
};

class SessionContext {
public:
    SessionContext(veyrahost::HostSimulator& host, const Scenario& scenario,
                   const XrHostOptions& options, const RunLocation& location, OutputFolder& output);

    veyrahost::HostSimulator& Host() { return m_Host; }
    const veyrahost::HostSimulator& Host() const { return m_Host; }
    const Scenario& Scene() const { return m_Scenario; }
    const XrHostOptions& Options() const { return m_Options; }
    const RunLocation& Location() const { return m_Location; }
    OutputFolder& Output() { return m_Output; }
    const OutputFolder& Output() const { return m_Output; }
    Ledger& Meter() { return m_Ledger; }
    const Ledger& Meter() const { return m_Ledger; }
    const PluginExports& Exports() const { return m_Exports; }
    const std::vector<std::string>& MissingExports() const { return m_MissingExports; }

    uint32_t Frames() const { return m_Frames; }
    uint32_t CurrentFrame() const { return m_Frame; }
    // Simulated time of a frame.
    uint64_t FrameNanoseconds(uint32_t frame) const;
    double FrameSeconds(uint32_t frame) const { return double(FrameNanoseconds(frame)) / 1e9; }
    bool Selected(const std::string& subsystem) const;
    // Whether every frame's record, ledger row and event is kept (sessions
    // up to kMaxSeriesFrames), and whether a list holding `kept` entries
    // takes one more.
    bool KeepsSeries() const;
    bool KeepsMore(size_t kept) const;

    // Whether a fault is in force in the frame (the scenario's function
    // faults in their windows, libraries left out throughout).
    bool FaultActive(uint32_t frame) const;
    // Notes a failure in the current frame.
    void Fail(const std::string& subsystem, const std::string& what);
    // The failures kept (all of them unless the session is long) and the
    // counts of all.
    const std::vector<Failure>& Failures() const { return m_Failures; }
    size_t FailureCount() const { return m_FailureCount; }
    size_t UnexpectedFailures() const { return m_UnexpectedFailures; }
    // What the host's checks of the plug-in's contract found
    // (veyrahost/contract.h), once the session ran: every violation counted,
    // the first HostSimulator::kKeptViolations described, each with its frame.
    uint64_t ContractProblemCount() const { return m_ContractProblemCount; }
    const std::vector<std::string>& ContractProblems() const { return m_ContractProblems; }

    const std::vector<FrameRecord>& Records() const { return m_Records; }
    const std::vector<std::unique_ptr<Section>>& Sections() const { return m_Sections; }
    void AddObserver(FrameObserver* observer) { m_Observers.push_back(observer); }

    // Runs set-up, every frame and tear-down. `progress` is called after
    // each frame.
    void Run(const std::function<void(uint32_t frame)>& progress);
    double WallSeconds() const { return m_WallSeconds; }

    // Trace lines by level over the whole session; the errors and warnings
    // with their frame.
    struct NotedLine {
        uint32_t frame;
        int32_t level;
        std::string text;
    };
    const std::array<uint32_t, 6>& LogLevels() const { return m_LogLevels; }
    // Errors and warnings kept (all unless the session is long).
    const std::vector<NotedLine>& NotableLines() const { return m_NotableLines; }

private:
    void NoteTraceLines(FrameRecord* record);

    veyrahost::HostSimulator& m_Host;
    const Scenario& m_Scenario;
    const XrHostOptions& m_Options;
    const RunLocation& m_Location;
    OutputFolder& m_Output;
    Ledger m_Ledger;
    PluginExports m_Exports;
    std::vector<std::string> m_MissingExports;
    uint32_t m_Frames = 0;
    uint32_t m_Frame = 0;
    std::vector<FrameRecord> m_Records;
    std::vector<Failure> m_Failures;
    size_t m_FailureCount = 0, m_UnexpectedFailures = 0;
    uint64_t m_ContractProblemCount = 0;
    std::vector<std::string> m_ContractProblems;
    std::vector<std::unique_ptr<Section>> m_Sections;
    std::vector<FrameObserver*> m_Observers;
    size_t m_TraceSeen = 0;
    std::array<uint32_t, 6> m_LogLevels{};
    std::vector<NotedLine> m_NotableLines;
    double m_WallSeconds = 0;
};
