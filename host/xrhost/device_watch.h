// What a session costs the process and the device over time, and which
// platform functions the plug-in called in which frames.
//
// Samples of the process's resident memory, the device's live handles and
// the host textures not given back are taken at the end of frame 10,000, of
// every tenth of the session, of the last frame and after the tear-down;
// storage for them is reserved up front, so sampling adds nothing to what it
// measures. The call table compares the simulator's call count of every
// platform function after each frame with the one before.
//
// Threads: the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session.h"

class DeviceWatch : public FrameObserver {
public:
    explicit DeviceWatch(const SessionContext& session);

    struct Sample {
        uint32_t frame = 0;
        uint64_t residentBytes = 0;  // 0 where the platform does not say
        uint64_t liveHandles = 0;
        uint64_t hostTextures = 0;  // made by the plug-in and not destroyed
    };
    struct FunctionCalls {
        const char* name = nullptr;
        uint64_t calls = 0;
        uint32_t firstFrame = 0, lastFrame = 0;  // valid when calls != 0
        uint32_t lastSessionFrame = 0;           // the last of frames 1 to N with a call, or 0
    };

    void FrameStarted(uint32_t) override {}
    void FrameEnded(const FrameRecord& record) override;

    const std::vector<Sample>& Samples() const { return m_Samples; }
    const std::vector<FunctionCalls>& Functions() const { return m_Functions; }
    // Growth of resident memory to the last frame's sample: from frame
    // 10,000's in a session that long, from the first sample's otherwise.
    int64_t ResidentGrowth() const;
    uint32_t GrowthFromFrame() const;

    void Print() const;
    // "resources" and "deviceFunctions" of session.json.
    nlohmann::json DescribeResources() const;
    nlohmann::json DescribeFunctions() const;

private:
    bool Sampled(uint32_t frame) const;

    const SessionContext& m_Session;
    std::vector<Sample> m_Samples;
    std::vector<FunctionCalls> m_Functions;
};

// The process's resident memory in bytes, 0 where it cannot be read.
uint64_t ResidentBytes();
