// HostDisplay. Textures live in display_textures.cpp.
#include "display_textures.h"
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
    return CreateHostTexture(handle, desc, outId);
}

int32_t QueryTextureDesc(uint64_t handle, uint32_t id, HostTextureDesc* out) {
    return QueryHostTexture(handle, id, out);
}

int32_t DestroyTexture(uint64_t handle, uint32_t id) { return DestroyHostTexture(handle, id); }

HostDisplay g_Display{
    RegisterLifecycleProvider, nullptr,        RegisterGraphicsThreadProvider, CreateTexture,
    QueryTextureDesc,          DestroyTexture,
};

}  // namespace

HostDisplay* DisplayTable() { return &g_Display; }

}  // namespace veyrahost::detail
