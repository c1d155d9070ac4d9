// RegisterLifecycleProvider, as the display, input and meshing interfaces
// share it.
#include "host_state.h"

namespace veyrahost::detail {

int32_t RegisterLifecycle(HostInterface via, const char* plugin, const char* id,
                          LifecycleProvider* provider) {
    const bool recorded = RecordEntry("RegisterLifecycleProvider", [&](HostSimulator::State& host) {
        host.lifecycleRegistrations.push_back(
            {via, plugin != nullptr ? plugin : "", id != nullptr ? id : "", provider});
    });
    return recorded && provider != nullptr ? 0 : 1;
}

}  // namespace veyrahost::detail
