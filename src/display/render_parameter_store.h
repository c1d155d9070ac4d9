// The process-wide table of named render parameters (core/entry/process_objects.cpp)
// and the two integer settings beside it, depthPrecision and frameTimingHint.
// Everything outside this folder's exports reaches the table through
// Veyra_RenderingSetParameter and Veyra_RenderingTryGetParameter.
//
// Threads: the scripting layer's thread and the host's graphics thread (and
// a legacy-graphics caller) meet here. The eleven known names
// (render_parameter_names.h) live in fixed slots of atomic 32-bit values and
// take no lock, so the graphics thread's per-frame reads and writes never
// wait on the scripting thread. Any other name lives in an ordered map
// guarded by one mutex, which only the callers of such names take. The two
// settings are atomics. Look-ups of existing names allocate nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "display/render_parameter_names.h"

namespace veyra::display {

float DefaultNearClip();

class RenderParameterStore {
public:
    // The eleven named parameters with their defaults.
    RenderParameterStore();
    virtual ~RenderParameterStore() = default;
    RenderParameterStore(const RenderParameterStore&) = delete;
    RenderParameterStore& operator=(const RenderParameterStore&) = delete;

    // Stores `value` under the exact name, adding the entry when it is new.
    void Set(std::string_view name, float value) {
        const int slot = KnownRenderParameterIndex(name);
        if (slot == kNotAKnownRenderParameter) return SetOther(name, value);
        m_Known[static_cast<size_t>(slot)].value.store(value, std::memory_order_relaxed);
    }
    // False, `out` untouched, when the name is not in the table.
    bool TryGet(std::string_view name, float* out) const {
        const int slot = KnownRenderParameterIndex(name);
        if (slot == kNotAKnownRenderParameter) return TryGetOther(name, out);
        *out = m_Known[static_cast<size_t>(slot)].value.load(std::memory_order_relaxed);
        return true;
    }

private:
    // Names outside the eleven, under m_Mutex.
    void SetOther(std::string_view name, float value);
    bool TryGetOther(std::string_view name, float* out) const;

    // Each value stands alone: no reader needs two of them to agree, so
    // relaxed loads and stores serve.
    // One cache line each, so that a thread writing one value does not take
    // the line of another away from the thread that uses it.
    struct alignas(64) KnownSlot {
        std::atomic<float> value;
    };
    static_assert(std::atomic<float>::is_always_lock_free);
    std::array<KnownSlot, kKnownRenderParameterCount> m_Known;
    mutable std::mutex m_Mutex;
    std::map<std::string, float, std::less<>> m_Others;  // guarded by m_Mutex
};

extern RenderParameterStore g_RenderParameters;

// Initially 0 and 2; plain 32-bit values read and written from any thread.
extern std::atomic<int32_t> g_DepthPrecision;
extern std::atomic<int32_t> g_FrameTimingHint;

// A parameter used as a flag is set unless it is +0.0 or -0.0 (NaN is set).
inline bool IsFlagSet(float value) { return !(value == 0.0f); }

}  // namespace veyra::display
