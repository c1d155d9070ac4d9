/*
 * Implements the fake host as plain functions placed in the host's interface records. Those
 * functions carry no object pointer, so they find the current DisplayFakeHost through one global,
 * which its constructor sets and its destructor clears. Textures pass through create, query and
 * destroy against that host's table, while its logs keep what was asked.
 */
#include "display_fake_host.h"

#include "display/display_exports.h"

namespace {

DisplayFakeHost* g_Host = nullptr;
// Not reset with a new host, so ids keep rising from 1 across tests.
uint32_t g_LastId = 0;

void* GetInterface(HostGuid id) {
    if (g_Host == nullptr) return nullptr;
    if (id.first == kHostDisplayGuid.first && id.second == kHostDisplayGuid.second) {
        return g_Host->Display();
    }
    return nullptr;
}

uint32_t GetRenderer() { return g_Host == nullptr ? 0 : g_Host->renderer; }

int32_t RegisterGraphicsThreadProvider(uint64_t, GraphicsThreadProvider* record) {
    g_Host->registered.push_back(record);
    return 0;
}

int32_t CreateTexture(uint64_t, const HostTextureDesc* desc, uint32_t* id) {
    // Runs before anything is recorded, so a test can act in the middle of a creation.
    if (g_Host->onCreateTexture) g_Host->onCreateTexture();
    // Refused creations are logged too, but get no id and no table entry.
    g_Host->created.push_back(*desc);
    if (g_Host->createStatus != 0) return g_Host->createStatus;
    *id = ++g_LastId;
    g_Host->textures[*id] = *desc;
    return 0;
}

int32_t QueryTextureDesc(uint64_t, uint32_t id, HostTextureDesc* out) {
    const auto found = g_Host->textures.find(id);
    // A forced failure and an unknown id both answer 1 and leave out untouched.
    if (g_Host->queryStatus != 0 || found == g_Host->textures.end()) return 1;
    *out = found->second;
    return 0;
}

int32_t DestroyTexture(uint64_t, uint32_t id) {
    g_Host->destroyed.push_back(id);
    g_Host->textures.erase(id);
    return 0;
}

}  // namespace

DisplayFakeHost::DisplayFakeHost()
    : m_Display{nullptr,       nullptr,          RegisterGraphicsThreadProvider,
                CreateTexture, QueryTextureDesc, DestroyTexture},
      m_Graphics{GetRenderer}, m_Registry{GetInterface}, m_Trace(&m_Registry, &m_Graphics) {
    g_Host = this;
}

DisplayFakeHost::~DisplayFakeHost() { g_Host = nullptr; }

namespace {

const char* const kParameterNames[11] = {
    "SinglePassEnabled",     "UseProtectedSurface", "UseLegacyFrameParameters",
    "CameraScale",           "FarClipDistance",     "MaxFarClipDistance",
    "NearClipDistance",      "MinNearClipDistance", "FocusDistance",
    "StabilizationDistance", "SurfaceScale"};

}  // namespace

SavedRenderParameters::SavedRenderParameters() {
    for (int i = 0; i < 11; ++i) Veyra_RenderingTryGetParameter(kParameterNames[i], &m_Values[i]);
}

SavedRenderParameters::~SavedRenderParameters() {
    for (int i = 0; i < 11; ++i) Veyra_RenderingSetParameter(kParameterNames[i], m_Values[i]);
}
