/*
 * Sets the starting values of the table and holds its locked path. The inline Set and TryGet come
 * here only for names that have no fixed slot.
 */
#include "display/render_parameter_store.h"

namespace veyra::display {

std::atomic<int32_t> g_DepthPrecision{0};
std::atomic<int32_t> g_FrameTimingHint{2};

float DefaultNearClip() { return std::bit_cast<float>(kDefaultNearClipBits); }

RenderParameterStore::RenderParameterStore() {
    for (size_t i = 0; i < kKnownRenderParameterCount; ++i) {
        // Row i fills slot i, so the Slot enum must keep the order of kKnownRenderParameters.
        m_Known[i].value.store(kKnownRenderParameters[i].defaultValue, std::memory_order_relaxed);
    }
}

void RenderParameterStore::SetOther(std::string_view name, float value) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // The map's transparent comparison searches by string_view; a std::string is built only when a
    // new name is added.
    auto found = m_Others.find(name);
    if (found != m_Others.end()) {
        found->second = value;
        return;
    }
    m_Others.emplace(std::string(name), value);
}

bool RenderParameterStore::TryGetOther(std::string_view name, float* out) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // The value is copied out under the lock, so a concurrent SetOther cannot change it mid-read.
    auto found = m_Others.find(name);
    if (found == m_Others.end()) return false;
    *out = found->second;
    return true;
}

}  // namespace veyra::display
