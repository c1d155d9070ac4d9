#include "display/render_parameter_store.h"

#include <bit>

std::atomic<int32_t> g_DepthPrecision{0};
std::atomic<int32_t> g_FrameTimingHint{2};

float DefaultNearClip() { return std::bit_cast<float>(kDefaultNearClipBits); }

RenderParameterStore::RenderParameterStore()
    : m_Values{
          {"SinglePassEnabled", 0.0f},
          {"UseProtectedSurface", 0.0f},
          {"UseLegacyFrameParameters", 1.0f},
          {"CameraScale", 1.0f},
          {"FarClipDistance", 10.0f},
          {"MaxFarClipDistance", 10.0f},
          {"NearClipDistance", DefaultNearClip()},
          {"MinNearClipDistance", DefaultNearClip()},
          {"FocusDistance", 10.0f},
          {"StabilizationDistance", 10.0f},
          {"SurfaceScale", 1.0f},
      } {}

void RenderParameterStore::Set(std::string_view name, float value) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    auto found = m_Values.find(name);
    if (found != m_Values.end()) {
        found->second = value;
        return;
    }
    m_Values.emplace(std::string(name), value);
}

bool RenderParameterStore::TryGet(std::string_view name, float* out) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    auto found = m_Values.find(name);
    if (found == m_Values.end()) return false;
    *out = found->second;
    return true;
}
