/*
 * Stands in for both neighbours of the meshing code: the vendor library below it and the host
 * above it. Two globals hold all state: g_Fake has the scripted results and the log of vendor
 * calls, g_Host the log and storage of the host side. Requests hand out a handle and the matching
 * Get functions answer at once from g_Fake without looking at that handle. The two Make functions
 * reset their global, so a test calls them first, then scripts results through Fake() and
 * FakeHost().
 */
#include "support/meshing_fake_vendor.h"

#include <algorithm>

using namespace veyra::platform;

namespace {

FakeMeshingVendor g_Fake;
FakeMeshingHost g_Host;

void Record(const char* call) {
    // With recording off the logs do not grow, so they cause no allocations; the scripted results
    // still apply.
    if (g_Fake.record) g_Fake.calls.push_back(call);
}

// The record borrows the block's arrays, so the block must outlive it unchanged. The override and
// null flags make counts and pointers disagree with the data, to present malformed results.
BlockMesh RecordOf(const FakeBlock& block) {
    BlockMesh mesh{};
    mesh.id = block.id;
    mesh.flags = block.flags;
    // Vertices are stored as flat coordinates: 9 floats make 3 vertices.
    mesh.vertexCount =
        block.overrideCounts ? block.vertexCount : static_cast<int32_t>(block.vertices.size() / 3);
    mesh.indexCount =
        block.overrideCounts ? block.indexCount : static_cast<uint16_t>(block.indices.size());
    mesh.vertices = block.nullVertices ? nullptr : block.vertices.data();
    mesh.indices = block.nullIndices || block.indices.empty() ? nullptr : block.indices.data();
    mesh.normals = block.nullNormals || block.normals.empty() ? nullptr : block.normals.data();
    mesh.confidence = block.confidence.empty() ? nullptr : block.confidence.data();
    return mesh;
}

PlatformResult CreateClient(PlatformHandle* out, const MeshingSettings* settings) {
    Record("MLMeshingCreateClient");
    // Logged before the result is checked, so refused attempts appear as well.
    if (g_Fake.record) g_Fake.createSettings.push_back(*settings);
    if (g_Fake.createResult != kPlatformOk) return g_Fake.createResult;
    // Runs before the handle is written, which lets a test act while creation is still under way.
    if (g_Fake.duringCreate != nullptr) g_Fake.duringCreate();
    *out = g_Fake.nextHandle++;
    return kPlatformOk;
}

PlatformResult DestroyClient(PlatformHandle* client) {
    Record("MLMeshingDestroyClient");
    *client = kInvalidPlatformHandle;
    return kPlatformOk;
}

PlatformResult FreeResource(PlatformHandle, const PlatformHandle* request) {
    Record("MLMeshingFreeResource");
    // Stores the handle's value, since the caller may reuse the variable behind the pointer.
    if (g_Fake.record) g_Fake.freed.push_back(*request);
    return kPlatformOk;
}

PlatformResult GetMeshInfoResult(PlatformHandle, PlatformHandle, MeshInfoResult* out) {
    Record("MLMeshingGetMeshInfoResult");
    if (g_Fake.infoResult != kPlatformOk) return g_Fake.infoResult;
    // Entries are delivered once: a second call without new ones reports a count of 0. Moving them
    // into infoStorage keeps the returned pointer valid until the next successful call. A failed
    // call returns earlier and leaves them waiting.
    g_Fake.infoStorage = std::move(g_Fake.infoEntries);
    g_Fake.infoEntries.clear();
    out->count = static_cast<uint32_t>(g_Fake.infoStorage.size());
    // The count stays as it is, so a test can present a nonzero count with a null array.
    out->entries = g_Fake.nullInfoEntries ? nullptr : g_Fake.infoStorage.data();
    return kPlatformOk;
}

PlatformResult GetMeshResult(PlatformHandle, PlatformHandle, MeshResult* out) {
    Record("MLMeshingGetMeshResult");
    if (g_Fake.meshResult != kPlatformOk) return g_Fake.meshResult;
    const std::vector<FakeBlock>* source = &g_Fake.meshBlocks;
    // Without scripted blocks the answer follows the latest batch: a request for two ids yields
    // two triangle blocks with those ids, in the same order.
    if (!g_Fake.useMeshBlocks) {
        g_Fake.meshStorage.clear();
        for (const BlockRequest& request : g_Fake.lastBatch) {
            g_Fake.meshStorage.push_back(TriangleBlock(request.id));
        }
        source = &g_Fake.meshStorage;
    }
    g_Fake.meshRecords.clear();
    // Built only after the source list is complete, because each record points into its block. The
    // records and their arrays stay valid until the next successful call changes them.
    for (const FakeBlock& block : *source) g_Fake.meshRecords.push_back(RecordOf(block));
    out->count = static_cast<uint32_t>(g_Fake.meshRecords.size());
    out->entries = g_Fake.nullMeshEntries ? nullptr : g_Fake.meshRecords.data();
    return kPlatformOk;
}

PlatformResult InitSettings(MeshingSettings* out) {
    Record("MLMeshingInitSettings");
    *out = {0, 7, 9};
    return kPlatformOk;
}

PlatformResult RequestMesh(PlatformHandle, const MeshRequest* request, PlatformHandle* out) {
    Record("MLMeshingRequestMesh");
    // Copied even with recording off, because GetMeshResult builds its default answer from it. A
    // refused request replaces the batch too.
    g_Fake.lastBatch.assign(request->entries, request->entries + request->count);
    if (g_Fake.record) g_Fake.batches.push_back(g_Fake.lastBatch);
    if (g_Fake.requestMeshResult != kPlatformOk) return g_Fake.requestMeshResult;
    *out = g_Fake.nextHandle++;
    return kPlatformOk;
}

PlatformResult RequestMeshInfo(PlatformHandle, const MeshingBounds* bounds, PlatformHandle* out) {
    Record("MLMeshingRequestMeshInfo");
    if (g_Fake.record) g_Fake.infoBounds.push_back(*bounds);
    // On failure the caller's handle is left untouched. On success it comes from the counter that
    // also numbers clients and mesh requests, so no two share a value between resets.
    if (g_Fake.requestInfoResult != kPlatformOk) return g_Fake.requestInfoResult;
    *out = g_Fake.nextHandle++;
    return kPlatformOk;
}

PlatformResult UpdateSettings(PlatformHandle, const MeshingSettings* settings) {
    Record("MLMeshingUpdateSettings");
    if (g_Fake.record) g_Fake.updateSettings.push_back(*settings);
    return kPlatformOk;
}

void* AllocateMeshInfos(void*, uint32_t count) {
    if (g_Fake.record) {
        g_Host.calls.push_back("AllocateMeshInfos");
        g_Host.allocations.push_back(count);
    }
    // Set before the refusal check and regardless of recording, because Report uses it as its
    // length.
    g_Host.lastAllocation = count;
    if (g_Host.refuseRoom) return nullptr;
    // Every allocation returns this same storage, cleared, so a new one overwrites the last. The
    // count must not exceed the room's size.
    std::fill(g_Host.room.begin(), g_Host.room.end(), MeshInfo{});
    return g_Host.room.data();
}

int32_t SubmitMeshData(void*, const MeshDescriptor* mesh) {
    g_Host.calls.push_back("SubmitMeshData");
    g_Host.submitted.push_back(*mesh);
    // The descriptor copied above holds only pointers, so the arrays are copied separately for
    // checks after the caller has reused its buffers. Three vertices mean 9 coordinates.
    g_Host.submittedVertices.emplace_back(mesh->vertices, mesh->vertices + 3 * mesh->vertexCount);
    g_Host.submittedIndices.emplace_back(mesh->indices, mesh->indices + mesh->indexCount);
    return 0;
}

void SetMeshOutputOption(void*, uint32_t value) {
    g_Host.calls.push_back("SetMeshOutputOption");
    g_Host.outputOptions.push_back(value);
}

int32_t RegisterMeshProvider(uint64_t, MeshProviderCallbacks* callbacks) {
    g_Host.calls.push_back("RegisterMeshProvider");
    // Keeps the pointer itself, through which a test can call the provider's callbacks.
    g_Host.registered.push_back(callbacks);
    return 0;
}

}  // namespace

// One triangle with three vertices, each with its own normal and confidence, so a mix-up in their
// order shows.
FakeBlock TriangleBlock(MeshId id) {
    FakeBlock block;
    block.id = id;
    block.vertices = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    block.normals = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    block.confidence = {0.25f, 0.5f, 0.75f};
    block.indices = {0, 1, 2};
    return block;
}

// A count of 4 gives 12 coordinates and 4 confidences. Normals and indices stay empty, which
// RecordOf turns into null pointers. The count must not be negative.
FakeBlock PointBlock(MeshId id, int32_t count) {
    FakeBlock block;
    block.id = id;
    block.flags = kBlockMeshPointCloud;
    block.vertices.assign(3 * static_cast<size_t>(count), 1.0f);
    block.confidence.assign(count, 0.5f);
    return block;
}

size_t FakeMeshingVendor::Count(const std::string& call) const {
    return std::count(calls.begin(), calls.end(), call);
}

FakeMeshingVendor& Fake() { return g_Fake; }

std::shared_ptr<MeshingApi> MakeFakeMeshingApi() {
    // Discards scripted results, logs and the handle counter. An API object made earlier shares
    // this state, since its functions use the same global.
    g_Fake = FakeMeshingVendor{};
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

BlockInfo Info(MeshId id, uint32_t state) {
    BlockInfo info{};
    info.id = id;
    info.state = state;
    return info;
}

// The table's functions write to g_Host, not to the object constructed here, so calls through any
// other instance's table are logged in the global one.
FakeMeshingHost::FakeMeshingHost() {
    table.AllocateMeshInfos = AllocateMeshInfos;
    table.SubmitMeshData = SubmitMeshData;
    table.SetMeshOutputOption = SetMeshOutputOption;
    table.RegisterMeshProvider = RegisterMeshProvider;
}

std::vector<MeshInfo> FakeMeshingHost::Report() const {
    // Covers as many entries as the last allocation asked for, as the provider left them. After a
    // refused allocation the room still holds older contents.
    return {room.begin(), room.begin() + lastAllocation};
}

FakeMeshingHost& FakeHost() { return g_Host; }

HostMeshing* MakeFakeMeshingHost() {
    g_Host = FakeMeshingHost{};
    // Points into the global, so the address is the same on every call, and a later reset also
    // affects holders of an earlier pointer.
    return &g_Host.table;
}
