// The fuzz host's display interface: texture ids handed out one by one,
// every destruction and query checked against the ids the plug-in holds.
#include "fuzz_host.h"
#include "fuzz_host_tables.h"
#include "fuzz_input.h"

namespace fuzzhost {
namespace {

LifecycleProvider* g_Record = nullptr;
GraphicsThreadProvider* g_GraphicsThread = nullptr;
std::set<uint32_t> g_Textures;
// The count runs on across runs, since ResetDisplay leaves it alone. An id kept from an earlier
// run therefore does not come up again for a new texture, short of the counter wrapping, and its
// use fails the g_Textures checks.
uint32_t g_NextTexture = 1;

void CheckHandle(uint64_t handle) {
    FUZZ_CHECK(handle == kSubsystemHandle, "a display entry with subsystem handle %llx",
               static_cast<unsigned long long>(handle));
}

HostDisplay g_Display{
    [](const char*, const char*, LifecycleProvider* record) {
        g_Record = record;
        return 0;
    },
    nullptr,
    [](uint64_t handle, GraphicsThreadProvider* provider) {
        CheckHandle(handle);
        g_GraphicsThread = provider;
        return 0;
    },
    [](uint64_t handle, const HostTextureDesc* desc, uint32_t* outId) {
        CheckHandle(handle);
        FUZZ_CHECK(desc != nullptr && outId != nullptr, "CreateTexture without its records");
        // The status is drawn before an id is taken, so a refused creation uses up no id and
        // leaves *outId unwritten.
        if (Status() != 0) return 1;
        *outId = g_NextTexture++;
        g_Textures.insert(*outId);
        Note("CreateTexture %u (colour %llx, depth %llx)", *outId,
             static_cast<unsigned long long>(desc->color),
             static_cast<unsigned long long>(desc->depth));
        return 0;
    },
    [](uint64_t handle, uint32_t id, HostTextureDesc* out) {
        CheckHandle(handle);
        FUZZ_CHECK(out != nullptr, "QueryTextureDesc without its record");
        // Tested ahead of the status, so a query of an unheld id fails the run even where the
        // input would have the host refuse.
        FUZZ_CHECK(g_Textures.count(id) != 0, "QueryTextureDesc of texture %u, not held", id);
        if (Status() != 0) return 1;
        Input().FillRecord(out);
        return 0;
    },
    [](uint64_t handle, uint32_t id) {
        CheckHandle(handle);
        // erase returns how many ids it removed, so 0 means never created or already destroyed.
        // The id is gone before the status is drawn: after a returned 1 a second destruction still
        // fails.
        FUZZ_CHECK(g_Textures.erase(id) == 1, "DestroyTexture of texture %u, not held", id);
        Note("DestroyTexture %u", id);
        return Status();
    },
};

}  // namespace

HostDisplay* DisplayTable() { return &g_Display; }
LifecycleProvider*& DisplayRecord() { return g_Record; }

// g_Record stays, because the plug-in registers it during its one load and Reset does not load
// again.
void ResetDisplay() {
    g_GraphicsThread = nullptr;
    g_Textures.clear();
}

GraphicsThreadProvider* GraphicsThread() { return g_GraphicsThread; }
const std::set<uint32_t>& LiveTextures() { return g_Textures; }

}  // namespace fuzzhost
