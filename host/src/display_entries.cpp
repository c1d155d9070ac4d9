// HostDisplay. Textures live in display_textures.cpp.
#include "display_textures.h"
#include "host_state.h"

namespace veyrahost::detail {

namespace {

int32_t RegisterLifecycleProvider(const char* plugin, const char* id, LifecycleProvider* provider) {
    return RegisterLifecycle(HostInterface::Display, plugin, id, provider);
}

// A record with an empty entry is refused: the engine could not drive it.
int32_t RegisterGraphicsThreadProvider(uint64_t handle, GraphicsThreadProvider* provider) {
    // Failure is the starting value, so a return before the push_back below reports 1; only a
    // provider that passed the entry check gets 0.
    int32_t status = 1;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        // The entries are looked up by the number given here, while the names beside them are
        // plain strings; a change to the record's layout has to be carried over by hand.
        if (!CheckRecordEntries(host, "RegisterGraphicsThreadProvider", "GraphicsThreadProvider",
                                provider,
                                {{1, "StartOnGraphicsThread"},
                                 {2, "SubmitFrame"},
                                 {3, "PrepareNextFrame"},
                                 {4, "StopOnGraphicsThread"}})) {
            return;
        }
        // ProviderRegistrations() hands out copies of this list, and ClearRecords() empties it.
        host.providerRegistrations.push_back({HostInterface::Display, handle, provider});
        status = 0;
    });
    return status;
}

int32_t CreateTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId) {
    return CreateHostTexture(handle, desc, outId);
}

int32_t QueryTextureDesc(uint64_t handle, uint32_t id, HostTextureDesc* out) {
    return QueryHostTexture(handle, id, out);
}

int32_t DestroyTexture(uint64_t handle, uint32_t id) { return DestroyHostTexture(handle, id); }

// Filled by position, so the order must follow the members of HostDisplay. The second slot is null
// and must not be called.
HostDisplay g_Display{
    RegisterLifecycleProvider, nullptr,        RegisterGraphicsThreadProvider, CreateTexture,
    QueryTextureDesc,          DestroyTexture,
};

}  // namespace

HostDisplay* DisplayTable() { return &g_Display; }

}  // namespace veyrahost::detail
