// Malformed vendor results: a block that would make the host read out of
// bounds is skipped whole and keeps its old data; each case is logged.
#include "meshing_test_fixture.h"
#include "support/allocation_counter.h"
#include "support/trace_capture.h"

using namespace veyra::meshing;

namespace {

// Makes the fake vendor return mesh results that the provider must refuse, take in part or take as
// empty, then checks the trace, the block table and what the host is given. The parameterized test
// stores a good triangle for block 1, then sends a spoiled copy of it next to a good block 2, so
// one pass shows both the refusal and the survival of the rest. The other tests cover the largest
// accepted point cloud, missing arrays and repeated passes. Deliver needs StartWithInfoRequest
// first, because a pass collects the info result that an earlier pass requested.
const std::string kSkipped = "[XRMeshing] Skipped block %016llx%016llx: %s\n";

struct MalformedCase {
    const char* name;
    void (*spoil)(FakeBlock& block);
    const char* reason;
};

const MalformedCase kCases[] = {
    {"NegativeVertexCount",
     [](FakeBlock& b) {
         // A count of -3 cannot come from the size of a container, so the case sets both counts
         // itself.
         b.overrideCounts = true;
         b.vertexCount = -3;
         b.indexCount = 3;
     },
     "negative vertex count"},
    {"NullVertices", [](FakeBlock& b) { b.nullVertices = true; }, "null vertex array"},
    {"NullIndices", [](FakeBlock& b) { b.nullIndices = true; }, "null index array"},
    {"IndexPastVertexCount",
     [](FakeBlock& b) {
         // A triangle's three vertices have the indices 0 to 2, so 3 is the smallest index that
         // reads past them.
         b.indices = {0, 1, 3};
     },
     "index past the vertex count"},
    {"PointCloudOver65536", [](FakeBlock& b) { b = PointBlock(b.id, 65537); },
     "point cloud of more than 65536 vertices"},
};

class MeshingMalformedTest : public MeshingProviderTest,
                             public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MeshingMalformedTest, BlockIsSkippedAndKeepsItsOldData) {
    StartWithInfoRequest();
    Deliver({Info(Id(1), kBlockNew)});  // a good triangle first
    TraceCapture trace;
    Fake().useMeshBlocks = true;
    FakeBlock bad = TriangleBlock(Id(1));
    GetParam().spoil(bad);
    // The bad block comes first, so block 2 arrives only if the copy goes on after a skip.
    Fake().meshBlocks = {bad, TriangleBlock(Id(2))};
    Deliver({Info(Id(1), kBlockUpdated)});

    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].format, kSkipped);
    EXPECT_EQ(lines[0].text,
              std::string("[XRMeshing] Skipped block 00000000000000000000000000000001: ") +
                  GetParam().reason + "\n");
    const BlockEntry& kept = m_Provider->Blocks().at(Id(1));
    EXPECT_EQ(kept.vertices.Size(), 3u);
    EXPECT_EQ(kept.indices.Size(), 3u);
    EXPECT_EQ(kept.changed, 0);                            // reported already, nothing new
    EXPECT_EQ(m_Provider->Blocks().at(Id(2)).hasData, 1);  // the rest of the result is taken
    int32_t status = 1;
    EXPECT_EQ(Acquire(Id(1), &status).vertexCount, 3u);
    EXPECT_EQ(status, 0);
}

// The case name becomes the end of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MeshingMalformedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshingProviderTest, PointCloudOfExactly65536VerticesIsTaken) {
    // Set before the client exists, so the client is created with the flag and no re-creation is
    // due.
    m_Provider->UpdateSettings({kMeshingFlagPointCloud, 0, 0});
    StartWithInfoRequest();
    Fake().useMeshBlocks = true;
    Fake().meshBlocks = {PointBlock(Id(1), 65536)};
    Deliver({Info(Id(1), kBlockNew)});
    const BlockEntry& entry = m_Provider->Blocks().at(Id(1));
    ASSERT_EQ(entry.indices.Size(), 65536u);
    // The last index is the largest value 16 bits can hold, which is why this size is the limit.
    EXPECT_EQ(entry.indices[65535], 65535);
}

TEST_F(MeshingProviderTest, NullNormalsWithTheFlagSetAreTakenWithoutNormals) {
    StartWithInfoRequest();
    TraceCapture trace;
    Fake().useMeshBlocks = true;
    FakeBlock block = TriangleBlock(Id(1));
    block.nullNormals = true;
    Fake().meshBlocks = {block};
    Deliver({Info(Id(1), kBlockNew)});
    EXPECT_EQ(trace.Count(
                  "[XRMeshing] Block %016llx%016llx has no normal array: taken without normals\n"),
              1u);
    int32_t status = 1;
    const MeshDescriptor mesh = Acquire(Id(1), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(mesh.normals, nullptr);
    EXPECT_EQ(mesh.vertexCount, 3u);
}

TEST_F(MeshingProviderTest, ResultsWithoutEntriesAreTakenAsEmptyAndFreed) {
    StartWithInfoRequest();
    TraceCapture trace;
    Fake().nullInfoEntries = true;
    Deliver({Info(Id(1), kBlockNew)});
    EXPECT_EQ(trace.Count("[XRMeshing] Mesh info result of %u blocks has no entries\n"), 1u);
    EXPECT_TRUE(m_Provider->Blocks().empty());
    // The info result is freed although nothing could be read from it.
    EXPECT_EQ(Fake().Count("MLMeshingFreeResource"), 1u);
    Fake().nullInfoEntries = false;

    Fake().nullMeshEntries = true;
    Deliver({Info(Id(1), kBlockNew)});
    EXPECT_EQ(trace.Count("[XRMeshing] Mesh result of %u blocks has no entries\n"), 1u);
    // The info result created the entry, but without mesh entries it never got data.
    EXPECT_EQ(m_Provider->Blocks().at(Id(1)).hasData, 0);
    EXPECT_EQ(m_Provider->MeshRequestHandle(), kInvalidPlatformHandle);
    // One free for the first info result, then one each for the second info result and the mesh
    // result.
    EXPECT_EQ(Fake().Count("MLMeshingFreeResource"), 3u);
}

// Refreshed blocks of the same size reuse their storage: a warm pass
// allocates nothing.
TEST_F(MeshingProviderTest, SteadyStatePassAllocatesNothing) {
    StartWithInfoRequest();
    Fake().useMeshBlocks = true;
    Fake().meshBlocks = {TriangleBlock(Id(1)), TriangleBlock(Id(2))};
    const std::vector<BlockInfo> refresh = {Info(Id(1), kBlockUpdated), Info(Id(2), kBlockUpdated)};
    // These passes let the entries and the provider's own buffers grow to their final size before
    // counting starts.
    for (int i = 0; i < 3; ++i) Deliver(refresh);
    // The fake shares the counted heap, so its recording is turned off and its buffers are
    // reserved in advance.
    Fake().record = false;
    Fake().infoStorage.reserve(4);
    Fake().meshRecords.reserve(4);
    const float* vertices = &m_Provider->Blocks().at(Id(1)).vertices[0].x;
    size_t allocations = 0;
    for (int i = 0; i < 4; ++i) {
        Fake().infoEntries = refresh;  // the script's own allocation, outside the count
        AllocationCounter counter;
        ASSERT_EQ(Pass(), 0);
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // An unchanged address shows that the refreshed vertices were written into the same storage.
    EXPECT_EQ(&m_Provider->Blocks().at(Id(1)).vertices[0].x, vertices);
}

}  // namespace
