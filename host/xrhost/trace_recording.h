// xrhost's side of a recording (--record FILE): the trace file's header
// (the scenario, the session's length, the host interfaces offered and the
// device libraries), the plug-in loaded through the traced registry, each
// frame's start handed to the trace core, and the recording's cost.
//
// The plug-in runs over the recording platform, which forwards every call
// to the vendor folder's libraries and has it written.
//
// Threads: the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "run_location.h"
#include "scenario.h"
#include "session.h"
#include "veyrahost/host_simulator.h"
#include "veyratrace/record_layout.h"

// The recording platform's vendor folder, in run-record/ beside xrhost (a
// tools package) or beside xrhost's folder (a build); the replay
// platform's, in run-replay/.
std::string RecordingPlatformFolder();
std::string ReplayPlatformFolder();

// Loads the plug-in through the traced registry; the load is a call line of
// its own.
bool LoadTracedPlugin(veyrahost::HostSimulator& host, const std::string& path, std::string* error);

// What a trace's header says about the host and the device.
struct TraceSetting {
    std::string scenario;
    uint32_t frames = 0;
    veyrahost::HostConfig host;
    std::vector<std::string> libraries;  // offered to the plug-in
};

std::string TraceHeader(const TraceSetting& setting);
bool ReadTraceHeader(const veyratrace::Json& header, TraceSetting* setting, std::string* error);

class TraceRecording : public FrameObserver {
public:
    bool Start(const std::string& path, const TraceSetting& setting, const RunLocation& location,
               std::string* error);
    void FrameStarted(uint32_t frame) override;
    void FrameEnded(const FrameRecord&) override {}
    // Completes the file; false with a message when it is incomplete or the
    // recorded libraries lack functions the recording platform offered.
    bool Finish(std::string* error);

    const std::string& Path() const { return m_Path; }
    uint64_t Bytes() const { return m_Bytes; }
    uint64_t Lines() const { return m_Lines; }

private:
    std::string m_Path;
    uint64_t m_Bytes = 0;
    uint64_t m_Lines = 0;
};
