// The older frame-by-frame graphics interface of the scripting layer. A null
// context or output pointer gives false at once.
#include "display/display_exports.h"

#include <cstdint>

#include "core/boundary.h"
#include "display/legacy_graphics_context.h"

using namespace veyra;

namespace {

display::LegacyGraphicsContext* AsContext(void* handle) {
    // The cast is unchecked, so the handle must be the exact pointer Initialize wrote out. A
    // pointer to any other type, even a base class, must not be passed through void* here.
    return static_cast<display::LegacyGraphicsContext*>(handle);
}

uint8_t AsByte(bool value) { return value ? 1 : 0; }

// The exports that fill one record: both pointers checked, the call guarded.
template <typename Record>
uint8_t FillRecord(void* context, void* out,
                   bool (display::LegacyGraphicsContext::*fill)(Record*)) {
    // Record is deduced from the method passed in, which ties the cast of `out` to that method's
    // parameter. The caller's storage must be large enough for it, for example 292 bytes for
    // LegacyCullingExtents.
    if (context == nullptr || out == nullptr) return 0;
    return Guarded<uint8_t>(
        0, [&] { return AsByte((AsContext(context)->*fill)(static_cast<Record*>(out))); });
}

}  // namespace

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsInitialize(void** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    // The output was set to null first, so a failed open leaves null there. Ownership passes to
    // the caller only at release(), after TryOpen has succeeded; until then the unique_ptr deletes
    // the context. The caller must later give the handle to shutdown exactly once.
    return Guarded<uint8_t>(0, [&] {
        auto context = std::make_unique<display::LegacyGraphicsContext>();
        if (!context->TryOpen()) return uint8_t{0};  // destroyed as by shutdown
        *out = context.release();
        return uint8_t{1};
    });
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsShutdown(void* context) {
    if (context == nullptr) return 0;
    // Deleting the context also releases its client, and the handle must not be used again. The
    // result is 1 for every non-null handle.
    Guarded([&] { delete AsContext(context); });
    return 1;
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsAcquireFrame(void* context, const float* values,
                                                      void* info) {
    // `values` may be null and is not checked here: TryAcquireFrame then skips the parameter
    // update and still acquires.
    if (context == nullptr || info == nullptr) return 0;
    return Guarded<uint8_t>(0, [&] {
        return AsByte(
            AsContext(context)->TryAcquireFrame(values, static_cast<LegacyFrameInfo*>(info)));
    });
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsEndEye(void* context, uint32_t eye) {
    if (context == nullptr) return 0;
    return Guarded<uint8_t>(0, [&] { return AsByte(AsContext(context)->EndEye(eye)); });
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsReleaseFrame(void* context, void* info) {
    // Here the record is cleared, not filled. A null `info` returns 0 before ReleaseFrame is
    // reached, so the frame stays unended.
    return FillRecord(context, info, &display::LegacyGraphicsContext::ReleaseFrame);
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetCullingExtents(void* context, void* out) {
    return FillRecord(context, out, &display::LegacyGraphicsContext::GetCullingExtents);
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetPerformanceMetrics(void* context, void* out) {
    return FillRecord(context, out, &display::LegacyGraphicsContext::GetPerformanceMetrics);
}

VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetRenderInformation(void* context, void* out) {
    return FillRecord(context, out, &display::LegacyGraphicsContext::GetRenderInformation);
}

// Must stay equal to the layout value GetRenderInformation writes.
VEYRA_EXPORT uint32_t Veyra_LegacyGraphicsGetTextureLayout() { return 1; }
