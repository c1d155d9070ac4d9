// The process-wide table of named render parameters (core/entry/process_objects.cpp)
// and the two integer settings beside it, depthPrecision and frameTimingHint.
// Everything outside this folder's exports reaches the table through
// Veyra_RenderingSetParameter and Veyra_RenderingTryGetParameter.
//
// Threads: the scripting layer's thread and the host's graphics thread (and
// a legacy-graphics caller) meet here. One mutex guards the map; the two
// settings are atomics. Look-ups of existing names allocate nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// 0.37037038: the near-clip default, exactly this bit pattern.
inline constexpr uint32_t kDefaultNearClipBits = 0x3EBDA130u;
float DefaultNearClip();

class RenderParameterStore {
public:
    // The eleven named parameters with their defaults.
    RenderParameterStore();
    virtual ~RenderParameterStore() = default;
    RenderParameterStore(const RenderParameterStore&) = delete;
    RenderParameterStore& operator=(const RenderParameterStore&) = delete;

    // Stores `value` under the exact name, adding the entry when it is new.
    void Set(std::string_view name, float value);
    // False, `out` untouched, when the name is not in the table.
    bool TryGet(std::string_view name, float* out) const;

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, float, std::less<>> m_Values;
};

extern RenderParameterStore g_RenderParameters;

// Initially 0 and 2; plain 32-bit values read and written from any thread.
extern std::atomic<int32_t> g_DepthPrecision;
extern std::atomic<int32_t> g_FrameTimingHint;

// A parameter used as a flag is set unless it is +0.0 or -0.0 (NaN is set).
inline bool IsFlagSet(float value) { return !(value == 0.0f); }
