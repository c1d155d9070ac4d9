/*
 * Answers the plug-in's host, GL and meshing calls from fixed data held in file-level variables. A
 * Host installs the registry, and GetInterface then hands out the display, graphics and trace
 * tables by GUID. MakeMeshingApi fills the single vendor record and returns a table of functions
 * that read it, so it has to run before a meshing pass or MeshBlockBytes. Because that record is
 * shared, a second call replaces the data behind tables made earlier.
 */
#include "bench_host.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "core/host.h"
#include "core/host_display_records.h"

using namespace veyra::platform;
using namespace veyra;

namespace bench_host {

namespace {

// Relaxed order is enough for this counter, since no other data is published through it.
std::atomic<uint64_t> g_TraceLines{0};
// Borrowed, not owned: the display's own record, kept from its last registration. Neither the
// constructor nor the destructor of Host touches it.
GraphicsThreadProvider* g_Registered = nullptr;
uint32_t g_NextTexture = 0;

void Trace(int32_t, const char*, ...) { g_TraceLines.fetch_add(1, std::memory_order_relaxed); }
uint32_t GetRenderer() { return 17; }

// Keeps the pointer rather than a copy, so the record has to stay alive for as long as a benchmark
// calls through it.
int32_t RegisterGraphicsThreadProvider(uint64_t, GraphicsThreadProvider* record) {
    g_Registered = record;
    return 0;
}
// The counter is raised before it is handed out, so the first id is 1 and 0 stays free to mean no
// texture, as in GL.
int32_t CreateTexture(uint64_t, const HostTextureDesc*, uint32_t* id) {
    *id = ++g_NextTexture;
    return 0;
}
// Every texture is 64 x 64, as the simulator's targets are by default.
int32_t QueryTextureDesc(uint64_t, uint32_t, HostTextureDesc* out) {
    *out = HostTextureDesc{};
    out->width = 64;
    out->height = 64;
    return 0;
}
int32_t DestroyTexture(uint64_t, uint32_t) { return 0; }

// The first two entries are null, so a path that calls through either of them cannot run on this
// host.
HostDisplay g_Display{nullptr,       nullptr,          RegisterGraphicsThreadProvider,
                      CreateTexture, QueryTextureDesc, DestroyTexture};
HostGraphics g_Graphics{GetRenderer};
HostTrace g_Trace{Trace};

// Both halves of the GUID have to match; an id outside these three gets null.
void* GetInterface(HostGuid id) {
    if (id.first == kHostDisplayGuid.first && id.second == kHostDisplayGuid.second) {
        return &g_Display;
    }
    if (id.first == kHostGraphicsGuid.first && id.second == kHostGraphicsGuid.second) {
        return &g_Graphics;
    }
    if (id.first == kHostTraceGuid.first && id.second == kHostTraceGuid.second) return &g_Trace;
    return nullptr;
}
HostInterfaces g_Registry{GetInterface};

void AcceptGL() {}
uint32_t CompleteFramebuffer(uint32_t) { return 0x8CD5; }  // GL_FRAMEBUFFER_COMPLETE
// Only its address is used. Context and CurrentContext both return it, so a caller that compares
// the two finds the same context.
int g_Context;

}  // namespace

// The count is cleared before the interfaces go in, so a line logged from the moment of installing
// is counted.
Host::Host() {
    g_TraceLines = 0;
    SetHostInterfaces(&g_Registry, &g_Graphics, &g_Trace);
}
Host::~Host() { SetHostInterfaces(nullptr, nullptr, nullptr); }
HostDisplay* Host::Display() { return &g_Display; }
uint64_t Host::TraceLines() const { return g_TraceLines.load(std::memory_order_relaxed); }
GraphicsThreadProvider* Host::Registered() const { return g_Registered; }

// Every name resolves, so a lookup cannot fail. The framebuffer status has its own function
// because it must return a definite value.
void* LoadGL(const char* name) {
    if (std::string_view(name) == "glCheckFramebufferStatus") {
        return reinterpret_cast<void*>(CompleteFramebuffer);
    }
    return reinterpret_cast<void*>(AcceptGL);  // called with arguments it ignores
}
void* CurrentContext() { return &g_Context; }
void* Context() { return &g_Context; }

namespace {

// One set of arrays serves all blocks: each entry of meshes points at the same positions, normals,
// confidence and indices.
struct MeshingVendor {
    std::vector<BlockInfo> infos;
    std::vector<float> positions, normals, confidence;
    std::vector<uint16_t> indices;
    std::vector<BlockMesh> meshes;
    PlatformHandle nextRequest = 1;
};
MeshingVendor g_Meshing;

PlatformResult CreateClient(PlatformHandle* out, const MeshingSettings*) {
    *out = 7;
    return kPlatformOk;
}
PlatformResult DestroyClient(PlatformHandle* client) {
    *client = kInvalidPlatformHandle;
    return kPlatformOk;
}
// Nothing to release, as results are pointers into g_Meshing and not allocations of their own.
PlatformResult FreeResource(PlatformHandle, const PlatformHandle*) { return kPlatformOk; }
// The result is ready on the first query, whatever the handle. The entries stay valid until
// MakeMeshingApi runs again.
PlatformResult GetMeshInfoResult(PlatformHandle, PlatformHandle, MeshInfoResult* out) {
    out->count = static_cast<uint32_t>(g_Meshing.infos.size());
    out->entries = g_Meshing.infos.data();
    return kPlatformOk;
}
// Hands out the whole set of blocks; the request is not consulted.
PlatformResult GetMeshResult(PlatformHandle, PlatformHandle, MeshResult* out) {
    out->count = static_cast<uint32_t>(g_Meshing.meshes.size());
    out->entries = g_Meshing.meshes.data();
    return kPlatformOk;
}
PlatformResult InitSettings(MeshingSettings* out) {
    *out = MeshingSettings{};
    return kPlatformOk;
}
// Mesh and info requests draw on the same counter, so a first info request gets 1 and a mesh
// request after it gets 2.
PlatformResult Request(PlatformHandle* out) {
    *out = g_Meshing.nextRequest++;
    return kPlatformOk;
}
PlatformResult RequestMesh(PlatformHandle, const MeshRequest*, PlatformHandle* out) {
    return Request(out);
}
PlatformResult RequestMeshInfo(PlatformHandle, const MeshingBounds*, PlatformHandle* out) {
    return Request(out);
}
PlatformResult UpdateSettings(PlatformHandle, const MeshingSettings*) { return kPlatformOk; }

std::vector<MeshInfo> g_MeshRoom;
// Returns the same array on each call, so a new report overwrites the last one. A count above the
// number of blocks gets null.
void* AllocateMeshInfos(void*, uint32_t count) {
    return count <= g_MeshRoom.size() ? g_MeshRoom.data() : nullptr;
}
int32_t SubmitMeshData(void*, const MeshDescriptor*) { return 0; }
void SetMeshOutputOption(void*, uint32_t) {}
int32_t RegisterMeshProvider(uint64_t, MeshProviderCallbacks*) { return 0; }
HostMeshing g_MeshingHost{AllocateMeshInfos,    nullptr, SubmitMeshData, SetMeshOutputOption,
                          RegisterMeshProvider, nullptr};

}  // namespace

// The vertex count must be above zero when there are indices, since each index is taken modulo it.
std::shared_ptr<MeshingApi> MakeMeshingApi(uint32_t blocks, int32_t vertices, uint16_t indices) {
    MeshingVendor& vendor = g_Meshing;
    vendor = MeshingVendor{};
    vendor.positions.resize(3 * static_cast<size_t>(vertices));
    vendor.normals.resize(3 * static_cast<size_t>(vertices));
    vendor.confidence.assign(static_cast<size_t>(vertices), 0.5f);
    vendor.indices.resize(indices);
    for (size_t i = 0; i < vendor.positions.size(); ++i) {
        vendor.positions[i] = 0.01f * static_cast<float>(i);
        // Component 1 of each triple is y, so every normal is (0, 1, 0).
        vendor.normals[i] = i % 3 == 1 ? 1.0f : 0.0f;
    }
    for (size_t i = 0; i < vendor.indices.size(); ++i) {
        // Wraps to stay within the vertices: with 64 vertices and 96 indices, index 64 becomes 0
        // and index 95 becomes 31.
        vendor.indices[i] = static_cast<uint16_t>(i % static_cast<size_t>(vertices));
    }
    // The arrays have their final size by now; resizing them later would leave the pointers stored
    // here dangling.
    for (uint32_t n = 0; n < blocks; ++n) {
        BlockInfo info{};
        // Ids differ in the second half alone: the third block is 0x1002.
        info.id = MeshId{0, 0x1000 + n};
        info.state = kBlockUpdated;
        vendor.infos.push_back(info);
        BlockMesh mesh{};
        mesh.id = info.id;
        mesh.flags = kBlockMeshHasNormals;
        mesh.vertexCount = vertices;
        mesh.indexCount = indices;
        mesh.vertices = vendor.positions.data();
        mesh.normals = vendor.normals.data();
        mesh.confidence = vendor.confidence.data();
        mesh.indices = vendor.indices.data();
        vendor.meshes.push_back(mesh);
    }
    g_MeshRoom.assign(blocks, MeshInfo{});
    auto api = std::make_shared<MeshingApi>();
    *api = {};
    api->MLMeshingCreateClient = CreateClient;
    api->MLMeshingDestroyClient = DestroyClient;
    api->MLMeshingFreeResource = FreeResource;
    api->MLMeshingGetMeshInfoResult = GetMeshInfoResult;
    api->MLMeshingGetMeshResult = GetMeshResult;
    api->MLMeshingInitSettings = InitSettings;
    api->MLMeshingRequestMesh = RequestMesh;
    api->MLMeshingRequestMeshInfo = RequestMeshInfo;
    api->MLMeshingUpdateSettings = UpdateSettings;
    return api;
}

// For 64 vertices and 96 indices: (192 + 192 + 64) * 4 + 96 * 2 = 1984 bytes. Before
// MakeMeshingApi has run it is 0.
size_t MeshBlockBytes() {
    const MeshingVendor& vendor = g_Meshing;
    return (vendor.positions.size() + vendor.normals.size() + vendor.confidence.size()) *
               sizeof(float) +
           vendor.indices.size() * sizeof(uint16_t);
}

HostMeshing* MeshingHost() { return &g_MeshingHost; }

}  // namespace bench_host
