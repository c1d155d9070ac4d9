// A scripted veyra::platform::MeshingApi table and HostMeshing interface for the meshing
// provider's unit tests: the vendor answers from the script below and
// records each call in order; the host keeps what it receives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "meshing/meshing_vendor_records.h"
#include "platform/api_tables.h"

// One block mesh the fake vendor hands out, with storage for its arrays.
struct FakeBlock {
    MeshId id{};
    uint32_t flags = kBlockMeshHasNormals;
    std::vector<float> vertices;    // 3 per vertex
    std::vector<float> normals;     // 3 per vertex
    std::vector<float> confidence;  // empty: null pointer
    std::vector<uint16_t> indices;
    // Overrides for malformed records.
    bool overrideCounts = false;
    int32_t vertexCount = 0;
    uint16_t indexCount = 0;
    bool nullVertices = false, nullIndices = false, nullNormals = false;
};

// A triangle block: vertices (1, 2, 3), (4, 5, 6), (7, 8, 9).
FakeBlock TriangleBlock(MeshId id);
// A point-cloud block of `count` vertices.
FakeBlock PointBlock(MeshId id, int32_t count);

struct FakeMeshingVendor {
    // Script. Results of the functions; each info result hands out
    // `infoEntries` once and then an empty list.
    PlatformResult createResult = kPlatformOk;
    PlatformResult infoResult = kPlatformOk;
    PlatformResult requestMeshResult = kPlatformOk;
    PlatformResult meshResult = kPlatformOk;
    PlatformResult requestInfoResult = kPlatformOk;
    std::vector<BlockInfo> infoEntries;
    bool nullInfoEntries = false;
    // Mesh results: `meshBlocks` when set, else one TriangleBlock per
    // requested block.
    std::vector<FakeBlock> meshBlocks;
    bool useMeshBlocks = false;
    bool nullMeshEntries = false;
    // Runs inside MLMeshingCreateClient, as another thread would meanwhile.
    void (*duringCreate)() = nullptr;

    // Record. With `record` cleared only lastBatch is kept, so that a pass
    // through the fake allocates nothing once warm.
    bool record = true;
    std::vector<std::string> calls;
    std::vector<BlockRequest> lastBatch;
    std::vector<std::vector<BlockRequest>> batches;
    std::vector<MeshingBounds> infoBounds;
    std::vector<MeshingSettings> createSettings;
    std::vector<MeshingSettings> updateSettings;
    std::vector<PlatformHandle> freed;
    uint64_t nextHandle = 100;

    // Storage of the last results.
    std::vector<BlockInfo> infoStorage;
    std::vector<FakeBlock> meshStorage;
    std::vector<BlockMesh> meshRecords;

    size_t Count(const std::string& call) const;
};

// The one fake; reset by MakeFakeMeshingApi.
FakeMeshingVendor& Fake();
std::shared_ptr<veyra::platform::MeshingApi> MakeFakeMeshingApi();

BlockInfo Info(MeshId id, uint32_t state);

// A host that keeps what it receives.
struct FakeMeshingHost {
    HostMeshing table{};
    bool refuseRoom = false;
    std::vector<uint32_t> allocations;  // counts asked for
    std::vector<MeshInfo> lastReport;   // what was copied into the room
    std::vector<MeshInfo> room = std::vector<MeshInfo>(4096);
    std::vector<MeshDescriptor> submitted;
    std::vector<std::vector<float>> submittedVertices;
    std::vector<std::vector<uint16_t>> submittedIndices;
    std::vector<uint32_t> outputOptions;
    std::vector<std::string> calls;
    std::vector<MeshProviderCallbacks*> registered;
    uint32_t lastAllocation = 0;

    FakeMeshingHost();
    // The report of the last pass, as copied into the room.
    std::vector<MeshInfo> Report() const;
};

FakeMeshingHost& FakeHost();
// Resets the fake host and returns its table.
HostMeshing* MakeFakeMeshingHost();
