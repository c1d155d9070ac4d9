// RegisterLifecycleProvider, as the display, input and meshing interfaces
// share it. A record with an empty entry is refused: the engine could not
// drive it.
#include "host_state.h"

namespace veyrahost::detail {

int32_t RegisterLifecycle(HostInterface via, const char* plugin, const char* id,
                          LifecycleProvider* provider) {
    int32_t status = 1;
    RecordEntry("RegisterLifecycleProvider", EntryThread::NotGraphics,
                [&](HostSimulator::State& host) {
                    if (!CheckRecordEntries(
                            host, "RegisterLifecycleProvider", "LifecycleProvider", provider,
                            {{1, "Initialize"}, {2, "Start"}, {3, "Stop"}, {4, "Shutdown"}})) {
                        return;
                    }
                    host.lifecycleRegistrations.push_back(
                        {via, plugin != nullptr ? plugin : "", id != nullptr ? id : "", provider});
                    status = 0;
                });
    return status;
}

}  // namespace veyrahost::detail
