// Perception service lifetime and frame snapshots.
#include "common/vendor_function.h"

namespace {

// Stands for the current snapshot until the perception model lands.
char g_Snapshot;

}  // namespace

extern "C" PlatformResult MLPerceptionGetSnapshot(PlatformSnapshot* out) {
    return sim::VendorCall(__func__, [&] {
        if (out == nullptr) return kPlatformInvalidParam;
        *out = &g_Snapshot;
        return kPlatformOk;
    });
}

extern "C" PlatformResult MLPerceptionInitSettings(PerceptionSettings* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLPerceptionReleaseSnapshot(PlatformSnapshot snap) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLPerceptionShutdown() { return sim::VendorCall(__func__, sim::Succeed); }

extern "C" PlatformResult MLPerceptionStartup(PerceptionSettings* settings) {
    return sim::VendorCall(__func__, sim::Succeed);
}
