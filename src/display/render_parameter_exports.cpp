// Scripting-layer exports of the render parameters. A null name is ignored by
// the set and not found by the get.

#include "display/display_exports.h"

#include "core/boundary.h"
#include "display/render_parameter_store.h"

using namespace veyra;

VEYRA_EXPORT void Veyra_RenderingSetParameter(const char* name, float value) {
    if (name == nullptr) return;
    // The name becomes a string_view, so it must be null-terminated; its length is measured up to
    // that terminator.
    Guarded([&] { display::g_RenderParameters.Set(name, value); });
}

VEYRA_EXPORT uint8_t Veyra_RenderingTryGetParameter(const char* name, float* out) {
    if (name == nullptr || out == nullptr) return 0;
    // The bool becomes 1 or 0, so an absent name and a null argument look the same to the caller;
    // `*out` is written only with 1.
    return Guarded<uint8_t>(0,
                            [&] { return uint8_t{display::g_RenderParameters.TryGet(name, out)}; });
}

VEYRA_EXPORT int32_t Veyra_RenderingGetDepthPrecision() {
    // Relaxed order is enough because no other data is published along with this setting.
    return display::g_DepthPrecision.load(std::memory_order_relaxed);
}

VEYRA_EXPORT void Veyra_RenderingSetDepthPrecision(int32_t value) {
    display::g_DepthPrecision.store(value, std::memory_order_relaxed);
}

VEYRA_EXPORT int32_t Veyra_RenderingGetFrameTimingHint() {
    return display::g_FrameTimingHint.load(std::memory_order_relaxed);
}

VEYRA_EXPORT void Veyra_RenderingSetFrameTimingHint(int32_t value) {
    // TryOpen reads the hint once, so a change does not reach a legacy context already open.
    display::g_FrameTimingHint.store(value, std::memory_order_relaxed);
}
