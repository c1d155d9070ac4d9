// The older per-frame entry points kept for the scripting layer: a handle
// that keeps head tracking running, a head-transform query that reports no
// transform, and two capability queries.
//
// Threads: the scripting layer's; a handle is used by one thread at a time.
#include "perception/perception_exports.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/boundary.h"
#include "perception/head_tracking_data_source.h"

using namespace veyra;

namespace {

// The record behind the opaque legacy handle.
struct LegacyHandle {
    std::shared_ptr<perception::HeadTrackingDataSource> source;  // possibly empty
};
static_assert(sizeof(LegacyHandle) == 16);
static_assert(offsetof(LegacyHandle, source) == 0);

}  // namespace

VEYRA_EXPORT uint8_t Veyra_LegacyInitialize(void** out) {
    // Without a place for the handle nothing is allocated.
    if (out == nullptr) return 0;
    return Guarded<uint8_t>(0, [out] {
        *out = new LegacyHandle{perception::AcquireHeadTrackingDataSource()};
        return uint8_t{1};
    });
}

VEYRA_EXPORT uint8_t Veyra_LegacyShutdown(void* handle) {
    if (handle == nullptr) return 0;
    delete static_cast<LegacyHandle*>(handle);
    return 1;
}

VEYRA_EXPORT uint8_t Veyra_LegacyGetSnapshot(void*, uint64_t* out) {
    if (out != nullptr) *out = 0;
    return 0;
}

// Callers pass two arguments: there is no output record, so the head-pose
// lookup is asked with none and fails; the answer is always 0.
VEYRA_EXPORT uint8_t Veyra_LegacyGetTransform(void* handle, uint32_t selector) {
    if (handle == nullptr || selector != 0) return 0;
    return Guarded<uint8_t>(0, [handle] {
        return uint8_t{
            perception::TryGetHeadPose(static_cast<LegacyHandle*>(handle)->source, nullptr)};
    });
}

// 17 is the one OpenGL renderer this entry point accepts.
VEYRA_EXPORT uint8_t Veyra_LegacyIsGraphicsApiSupported(uint32_t renderer) {
    return renderer == 17 ? 1 : 0;
}
