// The eleven render parameters present from load on: their names, their
// defaults and the look-up of a name among them. Each has a fixed slot in
// the parameter table (render_parameter_store.h), so that reading or
// writing one takes no lock.
//
// Threads: constant data and a pure function; any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veyra::display {

// The near-clip default, 0.37037038, exactly this bit pattern.
inline constexpr uint32_t kDefaultNearClipBits = 0x3EBDA130u;

struct KnownRenderParameter {
    std::string_view name;
    float defaultValue;
};

inline constexpr KnownRenderParameter kKnownRenderParameters[] = {
    {"SinglePassEnabled", 0.0f},
    {"UseProtectedSurface", 0.0f},
    {"UseLegacyFrameParameters", 1.0f},
    {"CameraScale", 1.0f},
    {"FarClipDistance", 10.0f},
    {"MaxFarClipDistance", 10.0f},
    {"NearClipDistance", std::bit_cast<float>(kDefaultNearClipBits)},
    {"MinNearClipDistance", std::bit_cast<float>(kDefaultNearClipBits)},
    {"FocusDistance", 10.0f},
    {"StabilizationDistance", 10.0f},
    {"SurfaceScale", 1.0f},
};
inline constexpr size_t kKnownRenderParameterCount = std::size(kKnownRenderParameters);

inline constexpr int kNotAKnownRenderParameter = -1;

namespace render_parameter_slots {

// Slots in kKnownRenderParameters order.
enum Slot : int {
    kSinglePassEnabled,
    kUseProtectedSurface,
    kUseLegacyFrameParameters,
    kCameraScale,
    kFarClipDistance,
    kMaxFarClipDistance,
    kNearClipDistance,
    kMinNearClipDistance,
    kFocusDistance,
    kStabilizationDistance,
    kSurfaceScale,
};

// `slot` when `name` (of the candidate's length) is the candidate; the
// compare has a constant length, which the compiler turns into a few word
// compares.
template <size_t N>
inline int Confirm(const char* name, const char (&candidate)[N], int slot) {
    return std::memcmp(name, candidate, N - 1) == 0 ? slot : kNotAKnownRenderParameter;
}

}  // namespace render_parameter_slots

// The slot of an exact, case-sensitive name among the eleven, or
// kNotAKnownRenderParameter. The name's length picks the one candidate (only
// two names share a length, and their first letters differ); one compare of
// that many bytes confirms it. Inline: it is most of a by-name call.
inline int KnownRenderParameterIndex(std::string_view name) {
    using namespace render_parameter_slots;
    const char* text = name.data();
    switch (name.size()) {
        case 11: return Confirm(text, "CameraScale", kCameraScale);
        case 12: return Confirm(text, "SurfaceScale", kSurfaceScale);
        case 13: return Confirm(text, "FocusDistance", kFocusDistance);
        case 15: return Confirm(text, "FarClipDistance", kFarClipDistance);
        case 16: return Confirm(text, "NearClipDistance", kNearClipDistance);
        case 17: return Confirm(text, "SinglePassEnabled", kSinglePassEnabled);
        case 18: return Confirm(text, "MaxFarClipDistance", kMaxFarClipDistance);
        case 19:
            return text[0] == 'U' ? Confirm(text, "UseProtectedSurface", kUseProtectedSurface)
                                  : Confirm(text, "MinNearClipDistance", kMinNearClipDistance);
        case 21: return Confirm(text, "StabilizationDistance", kStabilizationDistance);
        case 24: return Confirm(text, "UseLegacyFrameParameters", kUseLegacyFrameParameters);
        default: return kNotAKnownRenderParameter;
    }
}

}  // namespace veyra::display
