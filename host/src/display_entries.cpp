// HostDisplay. Textures are numbered only; the frame loop's needs come with
// the display demo.
#include "host_state.h"

namespace veyrahost::detail {

namespace {

int32_t RegisterLifecycleProvider(const char* plugin, const char* id, LifecycleProvider* provider) {
    return RegisterLifecycle(HostInterface::Display, plugin, id, provider);
}

int32_t RegisterGraphicsThreadProvider(uint64_t handle, GraphicsThreadProvider* provider) {
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        host.providerRegistrations.push_back({HostInterface::Display, handle, provider});
    });
    return 0;
}

int32_t CreateTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId) {
    if (outId == nullptr) return 1;
    RecordEntry(__func__, [&](HostSimulator::State& host) { *outId = ++host.lastTextureId; });
    return 0;
}

int32_t QueryTextureDesc(uint64_t handle, uint32_t id, HostTextureDesc* out) {
    RecordEntry(__func__);
    return 1;  // no descriptions kept yet
}

int32_t DestroyTexture(uint64_t handle, uint32_t id) {
    RecordEntry(__func__);
    return 0;
}

HostDisplay g_Display{
    RegisterLifecycleProvider, nullptr,        RegisterGraphicsThreadProvider, CreateTexture,
    QueryTextureDesc,          DestroyTexture,
};

}  // namespace

HostDisplay* DisplayTable() { return &g_Display; }

}  // namespace veyrahost::detail
