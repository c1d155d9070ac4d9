/*
 * Turns counters read from the simulator and the host into a record of a session's resource use
 * and platform calls. The constructor lists the functions, FrameEnded updates their counts and
 * takes samples, and the Print and Describe methods read the results. A frame number above the
 * session's Frames() stands for the tear-down, which is reported but kept out of the growth
 * figure. Frames have to arrive in ascending order, because first and last frames and the ends of
 * the growth come from the order of arrival.
 */
#include "device_watch.h"

#include <cstdio>

#include "simdevice/control.h"
#include "simdevice/fault_control.h"
#include "simdevice/vendor/functions.h"
#include "terminal.h"

#if defined(_WIN32)
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr uint32_t kSteadyFrame = 10000;

}  // namespace

uint64_t ResidentBytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    // The K32 name is exported by kernel32 itself, so no psapi library has to be linked.
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
#else
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &pages, &resident);
    std::fclose(file);
    if (read != 2) return 0;
    // The second field of statm counts pages, not bytes: 1,000 pages of 4,096 bytes give
    // 4,096,000.
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
#endif
}

DeviceWatch::DeviceWatch(const SessionContext& session) : m_Session(session) {
    // The capacity doubles as the limit: FrameEnded takes no sample once it is reached, so the
    // vector does not reallocate while it measures.
    m_Samples.reserve(16);
// The stringised name is a literal, so the pointer kept in the table stays valid for the whole
// run.
#define XRHOST_WATCH_FUNCTION(name, result, params) m_Functions.push_back({#name});
#define XRHOST_WATCH_FAMILY(family, library, LIST) LIST(XRHOST_WATCH_FUNCTION)
    SIMDEVICE_VENDOR_FAMILIES(XRHOST_WATCH_FAMILY)
#undef XRHOST_WATCH_FAMILY
#undef XRHOST_WATCH_FUNCTION
}

bool DeviceWatch::Sampled(uint32_t frame) const {
    const uint32_t frames = m_Session.Frames();
    if (frame == kSteadyFrame || frame >= frames) return true;
    // A session of 25,000 frames gives 2,500, so frames 0, 2,500, 5,000 and so on are sampled.
    // Below 10 frames the tenth is 0, and testing for that first avoids a modulo by zero.
    const uint32_t tenth = frames / 10;
    return tenth != 0 && frame % tenth == 0;
}

void DeviceWatch::FrameEnded(const FrameRecord& record) {
    const uint32_t frame = record.frame;
    for (FunctionCalls& function : m_Functions) {
        const uint64_t calls = sim_call_count(function.name);
        if (calls == function.calls) continue;
        // A stored count of 0 means no call was seen before, so this test has to come before the
        // new count is stored.
        if (function.calls == 0) function.firstFrame = frame;
        function.lastFrame = frame;
        if (frame >= 1 && frame <= m_Session.Frames()) function.lastSessionFrame = frame;
        function.calls = calls;
    }
    if (!Sampled(frame) || m_Samples.size() == m_Samples.capacity()) return;
    const veyrahost::HostSimulator& host = m_Session.Host();
    const uint64_t made = host.EntryCalls("CreateTexture");
    const uint64_t given = host.EntryCalls("DestroyTexture");
    // The comparison keeps the unsigned subtraction from wrapping to a huge number.
    m_Samples.push_back(
        {frame, ResidentBytes(), sim_live_handle_count(), made > given ? made - given : 0});
}

uint32_t DeviceWatch::GrowthFromFrame() const {
    return m_Session.Frames() < kSteadyFrame ? 0u : kSteadyFrame;
}

// From the last sample at or before GrowthFromFrame to the last sample of
// the session (the tear-down's is left out).
int64_t DeviceWatch::ResidentGrowth() const {
    const Sample* from = nullptr;
    const Sample* to = nullptr;
    for (const Sample& sample : m_Samples) {
        if (sample.frame > m_Session.Frames()) continue;
        if (sample.frame <= GrowthFromFrame()) from = &sample;
        to = &sample;
    }
    // Once from is set, to is set as well, since the start frame is not beyond the session's end.
    if (from == nullptr) return 0;
    // Signed before subtracting, so that memory which shrank gives a negative growth.
    return static_cast<int64_t>(to->residentBytes) - static_cast<int64_t>(from->residentBytes);
}

void DeviceWatch::Print() const {
    PrintHeading("resources",
                 "resident memory of the process, handles the device holds for the plug-in, "
                 "host textures not given back");
    for (const Sample& sample : m_Samples) {
        const bool after = sample.frame > m_Session.Frames();
        std::printf("  %s %8u: %9.2f MiB resident, %4llu live handles, %3llu host textures\n",
                    after ? "after frame" : "frame      ",
                    after ? m_Session.Frames() : sample.frame,
                    double(sample.residentBytes) / (1024.0 * 1024.0),
                    static_cast<unsigned long long>(sample.liveHandles),
                    static_cast<unsigned long long>(sample.hostTextures));
    }
    std::printf("  resident memory grew by %.3f MiB from frame %u to the last frame\n",
                double(ResidentGrowth()) / (1024.0 * 1024.0), GrowthFromFrame());
}

nlohmann::json DeviceWatch::DescribeResources() const {
    nlohmann::json samples = nlohmann::json::array();
    for (const Sample& sample : m_Samples) {
        samples.push_back({{"frame", sample.frame},
                           {"afterTearDown", sample.frame > m_Session.Frames()},
                           {"residentBytes", sample.residentBytes},
                           {"liveHandles", sample.liveHandles},
                           {"hostTextures", sample.hostTextures}});
    }
    return {{"samples", samples}, {"residentGrowthBytes", ResidentGrowth()}};
}

nlohmann::json DeviceWatch::DescribeFunctions() const {
    nlohmann::json functions = nlohmann::json::object();
    for (const FunctionCalls& function : m_Functions) {
        if (function.calls == 0) continue;
        functions[function.name] = {{"calls", function.calls},
                                    {"firstFrame", function.firstFrame},
                                    {"lastFrame", function.lastFrame},
                                    {"lastSessionFrame", function.lastSessionFrame}};
    }
    return functions;
}
