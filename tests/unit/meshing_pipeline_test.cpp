// One GetMeshInfos pass step by step, over the scripted vendor.
#include <cmath>
#include <cstring>

#include "meshing/block_entry.h"
#include "meshing/level_of_detail.h"
#include "meshing_test_fixture.h"
#include "support/allocation_counter.h"

using namespace veyra::meshing;

namespace {

using Calls = std::vector<std::string>;

// Runs GetMeshInfos pass by pass and checks the order of vendor calls, the block table and the
// report to the host. A pass collects the outstanding info result, updates the table, sends a
// batch of pending blocks, collects and frees its mesh result, sends the next info request and
// reports the blocks that have data. While a result is still pending, the pass only polls it and
// reports. The last tests call CopyBlockMesh on a bare BlockEntry, without a provider. The fixed
// clock here gives every batch the request time 100.
double ClockAt100() { return 100.0; }

TEST_F(MeshingProviderTest, FirstPassSendsAnInfoRequestAndReportsAnEmptyList) {
    Start();
    // Start makes vendor calls of its own; clearing them leaves only those of the pass.
    Fake().calls.clear();
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(Fake().calls, Calls{"MLMeshingRequestMeshInfo"});
    // An empty table still asks the host for room, for 0 blocks, and the report still advances the
    // counter.
    EXPECT_EQ(FakeHost().allocations, std::vector<uint32_t>{0});
    EXPECT_EQ(m_Provider->ReportCounter(), 1u);
}

TEST_F(MeshingProviderTest, InfoStatesMarkPendingEraseOrChangeNothing) {
    StartWithInfoRequest();
    // New and updated blocks become pending and go out in one batch. An unchanged block that the
    // table does not know gets no entry.
    Deliver({Info(Id(1), kBlockNew), Info(Id(2), kBlockUpdated), Info(Id(3), kBlockUnchanged)});
    ASSERT_EQ(Fake().batches.size(), 1u);
    ASSERT_EQ(Fake().batches[0].size(), 2u);
    EXPECT_EQ(Fake().batches[0][0].id, Id(1));
    EXPECT_EQ(Fake().batches[0][1].id, Id(2));
    EXPECT_EQ(m_Provider->Blocks().count(Id(3)), 0u);
    std::vector<MeshInfo> report = FakeHost().Report();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].id, Id(1));
    EXPECT_EQ(report[1].id, Id(2));

    // Deletion erases the entry at once, while block 2 keeps its data and stays in the report
    // without being requested again.
    Deliver({Info(Id(1), kBlockDeleted), Info(Id(2), kBlockUnchanged)});
    EXPECT_EQ(m_Provider->Blocks().count(Id(1)), 0u);
    EXPECT_EQ(Fake().batches.size(), 1u);  // nothing pending: no batch
    report = FakeHost().Report();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].id, Id(2));
}

// Times 5, 1, 0, 3, 2 with batch size 2: the blocks of times 0 and 1 first,
// then 2 and 3, then 5, each batch after a later mesh-info request.
TEST_F(MeshingProviderTest, BatchesTakeTheOldestPendingBlocksFirst) {
    const double times[] = {5, 1, 0, 3, 2};
    // Ids are one above the array index, so times 5, 1, 0, 3, 2 belong to blocks 1 to 5 and oldest
    // first means 3, 2, 5, 4, 1. Filling the table directly makes the blocks pending without an
    // info result.
    for (uint64_t i = 0; i < 5; ++i) {
        BlockEntry& entry = m_Provider->Blocks()[Id(i + 1)];
        entry.pending = 1;
        entry.lastRequestTime = times[i];
    }
    // Five pending blocks in batches of two need three passes: two, two and one.
    m_Provider->SetBatchSize(2);
    m_Provider->SetClock(ClockAt100);
    Start();
    Fake().calls.clear();
    for (int pass = 0; pass < 3; ++pass) ASSERT_EQ(Pass(), 0);

    ASSERT_EQ(Fake().batches.size(), 3u);
    const std::vector<std::vector<uint64_t>> expected = {{3, 2}, {5, 4}, {1}};
    for (size_t b = 0; b < 3; ++b) {
        ASSERT_EQ(Fake().batches[b].size(), expected[b].size());
        for (size_t i = 0; i < expected[b].size(); ++i) {
            EXPECT_EQ(Fake().batches[b][i].id, Id(expected[b][i])) << "batch " << b;
            // No density was set here, and the batch then asks for level 2.
            EXPECT_EQ(Fake().batches[b][i].levelOfDetail, 2u);
        }
    }
    for (auto& [id, entry] : m_Provider->Blocks()) {
        EXPECT_EQ(entry.pending, 0);
        // Sending a batch clears pending and stamps the clock's time, so a block requested again
        // later queues behind those that have waited longer.
        EXPECT_EQ(entry.lastRequestTime, 100.0);
    }
    // The fake answers at once, so request, result and free happen in a single pass, and the next
    // info request follows only after them.
    const Calls oneBatch = {"MLMeshingRequestMesh", "MLMeshingGetMeshResult",
                            "MLMeshingFreeResource", "MLMeshingRequestMeshInfo"};
    // These are only the calls that collect an info result; oneBatch is appended to them below.
    const Calls infoThenBatch = {"MLMeshingGetMeshInfoResult", "MLMeshingFreeResource"};
    // The first pass has no info request outstanding, so it starts directly with its batch; the
    // two later passes collect an info result first.
    Calls expectedCalls = oneBatch;
    for (int i = 0; i < 2; ++i) {
        expectedCalls.insert(expectedCalls.end(), infoThenBatch.begin(), infoThenBatch.end());
        expectedCalls.insert(expectedCalls.end(), oneBatch.begin(), oneBatch.end());
    }
    EXPECT_EQ(Fake().calls, expectedCalls);
}

TEST(MeshingLevelOfDetail, FollowsTheDensityThresholds) {
    struct Case {
        float density;
        uint32_t level;
    };
    // Both thresholds belong to the upper level: 0.33 gives 1 while 0.3299 gives 0, and 0.66 gives
    // 2 while 0.6599 gives 1. Negative values end at 0. NaN, for which every ordered comparison is
    // false, must come out at 2 like a density above both thresholds.
    const Case cases[] = {{0.2f, 0},  {0.33f, 1},   {0.5f, 1},    {0.66f, 2}, {1.0f, 2},
                          {-1.0f, 0}, {0.3299f, 0}, {0.6599f, 1}, {NAN, 2},   {INFINITY, 2}};
    for (const Case& c : cases) EXPECT_EQ(LevelOfDetail(c.density), c.level) << c.density;
}

TEST_F(MeshingProviderTest, BatchCarriesTheLevelOfTheCurrentDensity) {
    m_Provider->SetDensity(0.2f);
    StartWithInfoRequest();  // the dirty flag re-created the client first
    Deliver({Info(Id(1), kBlockNew)});
    ASSERT_EQ(Fake().batches.size(), 1u);
    // The density 0.2 lies below 0.33, so the level is 0 instead of the 2 used without SetDensity.
    EXPECT_EQ(Fake().batches[0][0].levelOfDetail, 0u);
}

TEST_F(MeshingProviderTest, PendingMeshResultIsPolledAndFailureDropsTheBatch) {
    StartWithInfoRequest();
    Fake().meshResult = kPlatformPending;
    // This pass collects the info result, sends the batch and polls it once; the pending answer
    // keeps the handle for the next pass.
    Deliver({Info(Id(1), kBlockNew)});
    const PlatformHandle request = m_Provider->MeshRequestHandle();
    ASSERT_NE(request, kInvalidPlatformHandle);
    // The one info request is that of StartWithInfoRequest; no other goes out while a mesh request
    // is open.
    EXPECT_EQ(Fake().Count("MLMeshingRequestMeshInfo"), 1u);
    ASSERT_EQ(Pass(), 0);  // polls again, sends nothing
    EXPECT_EQ(m_Provider->MeshRequestHandle(), request);
    EXPECT_EQ(Fake().Count("MLMeshingGetMeshResult"), 2u);
    EXPECT_EQ(Fake().Count("MLMeshingRequestMeshInfo"), 1u);

    Fake().meshResult = kPlatformUnspecifiedFailure;
    ASSERT_EQ(Pass(), 0);
    EXPECT_EQ(m_Provider->MeshRequestHandle(), kInvalidPlatformHandle);
    // A failed request still owns a vendor resource, so its handle is freed like that of a
    // finished one.
    EXPECT_EQ(Fake().freed.back(), request);
    EXPECT_EQ(Fake().Count("MLMeshingRequestMeshInfo"), 2u);  // next info request at once
    EXPECT_EQ(m_Provider->Blocks().at(Id(1)).pending, 0);     // not requested again
    EXPECT_EQ(m_Provider->Blocks().at(Id(1)).hasData, 0);
    // The entry stays in the table, but a block that never got data is left out of the report.
    EXPECT_TRUE(FakeHost().Report().empty());
}

TEST_F(MeshingProviderTest, PointCloudGetsSequentialIndicesAndIsRefusedAfterTheFlip) {
    m_Provider->UpdateSettings({kMeshingFlagPointCloud, 7, 9});
    StartWithInfoRequest();
    Fake().useMeshBlocks = true;
    Fake().meshBlocks = {PointBlock(Id(1), 4)};
    Deliver({Info(Id(1), kBlockNew)});

    int32_t status = 1;
    MeshDescriptor mesh = Acquire(Id(1), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(mesh.topology, 5u);
    EXPECT_EQ(mesh.indexFormat, 0u);
    EXPECT_EQ(mesh.vertexCount, 4u);
    // The indices just count the vertices, so four points give 0 to 3.
    EXPECT_EQ(FakeHost().submittedIndices.back(), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(FakeHost().outputOptions, std::vector<uint32_t>{0});
    EXPECT_EQ(FakeHost().calls.back(), "SetMeshOutputOption");

    // Only the flag differs from the first settings. The stored block was copied as a point cloud,
    // so it is refused right after the change, before any pass has re-created the client.
    m_Provider->UpdateSettings({0, 7, 9});
    Acquire(Id(1), &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m_Provider->AcquireMesh(Id(42), &m_Output), 1);  // not in the table
}

TEST_F(MeshingProviderTest, VerticesAndNormalsArriveInHostConventionWithConfidence) {
    StartWithInfoRequest();
    Fake().useMeshBlocks = true;
    FakeBlock block = TriangleBlock(Id(1));
    block.confidence.clear();  // no confidence array
    Fake().meshBlocks = {block};
    Deliver({Info(Id(1), kBlockNew)});

    int32_t status = 1;
    MeshDescriptor mesh = Acquire(Id(1), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(mesh.topology, 0u);
    // The sign of z is flipped and x and y are kept, so the vertex (1, 2, 3) reaches the host as
    // (1, 2, -3).
    EXPECT_EQ(FakeHost().submittedVertices.back(),
              (std::vector<float>{1, 2, -3, 4, 5, -6, 7, 8, -9}));
    ASSERT_NE(mesh.normals, nullptr);
    const BlockEntry& entry = m_Provider->Blocks().at(Id(1));
    EXPECT_EQ(entry.normals[0].z, -1.0f);
    EXPECT_EQ(entry.normals[2].x, 1.0f);
    for (const void* attribute : mesh.attributes) EXPECT_EQ(attribute, nullptr);

    uint32_t count = 99;
    const float* confidence = m_Provider->AcquireConfidence(Id(1), &count);
    ASSERT_NE(confidence, nullptr);
    ASSERT_EQ(count, 3u);
    // Without a confidence array the entry gets one zero per vertex, so a caller can still read as
    // many values as there are vertices.
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(confidence[i], 0.0f);

    // For a block that is not in the table the result is null and the caller's count is left
    // untouched, which the 99 makes visible.
    count = 99;
    EXPECT_EQ(m_Provider->AcquireConfidence(Id(2), &count), nullptr);
    EXPECT_EQ(count, 99u);
}

TEST_F(MeshingProviderTest, NewResultWithoutNormalsReportsNullNormals) {
    StartWithInfoRequest();
    Deliver({Info(Id(1), kBlockNew)});
    int32_t status = 1;
    ASSERT_NE(Acquire(Id(1), &status).normals, nullptr);

    Fake().useMeshBlocks = true;
    FakeBlock block = TriangleBlock(Id(1));
    // Clearing the flag is enough to drop normals. Those stored from the first result must not be
    // handed out with the new vertices.
    block.flags = 0;
    Fake().meshBlocks = {block};
    Deliver({Info(Id(1), kBlockUpdated)});
    MeshDescriptor mesh = Acquire(Id(1), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(mesh.normals, nullptr);
}

TEST_F(MeshingProviderTest, ReportsCarryMinusTheCounterAndChangedOnceAfterNewData) {
    StartWithInfoRequest();                                     // report 0
    Deliver({Info(Id(1), kBlockNew), Info(Id(2), kBlockNew)});  // report 1
    // The priority is minus the number of the report, so later reports carry lower values: -1
    // here, then -2 and -3.
    for (const MeshInfo& info : FakeHost().Report()) {
        EXPECT_EQ(info.priority, -1);
        EXPECT_EQ(info.changed, 1);
        EXPECT_EQ(info.reserved[0] | info.reserved[1] | info.reserved[2], 0);
    }
    Deliver({Info(Id(2), kBlockUpdated)});  // report 2: block 2 refreshed
    std::vector<MeshInfo> report = FakeHost().Report();
    ASSERT_EQ(report.size(), 2u);
    // Block 1 was reported as changed last time, which cleared its mark; only block 2 has new data
    // since.
    EXPECT_EQ(report[0].changed, 0);
    EXPECT_EQ(report[1].changed, 1);
    EXPECT_EQ(report[0].priority, -2);
    ASSERT_EQ(Pass(), 0);  // report 3
    for (const MeshInfo& info : FakeHost().Report()) {
        EXPECT_EQ(info.priority, -3);
        EXPECT_EQ(info.changed, 0);
    }
}

TEST_F(MeshingProviderTest, RefusedRoomFailsThePassAfterClearingChanged) {
    StartWithInfoRequest();
    FakeHost().refuseRoom = true;
    // Deliver asserts that the pass succeeds, so the entries are set by hand and the failing pass
    // is called directly.
    Fake().infoEntries = {Info(Id(1), kBlockNew)};
    EXPECT_EQ(Pass(), 1);
    // Report 0 came from StartWithInfoRequest and the refused one is report 1, so the counter
    // advances even when the host gives no room.
    EXPECT_EQ(m_Provider->ReportCounter(), 2u);
    EXPECT_EQ(m_Provider->Blocks().at(Id(1)).changed, 0);
    EXPECT_EQ(FakeHost().allocations.back(), 1u);
}

TEST_F(MeshingProviderTest, NeverEndingInfoResultKeepsPollingAndSendsNothing) {
    StartWithInfoRequest();
    Fake().infoResult = kPlatformPending;
    m_Provider->SetDensity(0.5f);  // re-creation waits for an idle pass
    Fake().calls.clear();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Pass(), 0);
    // Each pass polls exactly once, and no destroy or create call appears although the settings
    // are dirty.
    EXPECT_EQ(Fake().calls, Calls(3, "MLMeshingGetMeshInfoResult"));
    EXPECT_TRUE(m_Provider->SettingsDirty());
}

TEST_F(MeshingProviderTest, FailedInfoRequestIsRetriedNextPass) {
    Start();
    Fake().requestInfoResult = kPlatformUnspecifiedFailure;
    ASSERT_EQ(Pass(), 0);
    // A failed request leaves the handle invalid without failing the pass, and an invalid handle
    // is what makes the next pass send again.
    EXPECT_EQ(m_Provider->InfoRequest(), kInvalidPlatformHandle);
    Fake().requestInfoResult = kPlatformOk;
    ASSERT_EQ(Pass(), 0);
    EXPECT_NE(m_Provider->InfoRequest(), kInvalidPlatformHandle);
    EXPECT_EQ(Fake().Count("MLMeshingRequestMeshInfo"), 2u);
}

TEST_F(MeshingProviderTest, InfoRequestCarriesTheStoredBounds) {
    Start();
    // The values all differ, so a swapped or dropped component would show.
    const MeshingBounds bounds{{1, 2, -3}, {0.1f, 0.2f, -0.3f, -0.9f}, {4, 5, 6}};
    m_Provider->SetBounds(bounds);
    ASSERT_EQ(Pass(), 0);
    ASSERT_EQ(Fake().infoBounds.size(), 1u);
    // Comparing the bytes shows that the bounds go to the vendor as stored, with no sign change
    // such as vertices get.
    EXPECT_EQ(std::memcmp(&Fake().infoBounds[0], &bounds, sizeof bounds), 0);
}

}  // namespace

namespace {

// Long enough for the four-vertex steps of the copy and its tail.
TEST(MeshingBlockCopy, EveryVertexAndNormalIsConvertedAndConfidenceCopied) {
    // With steps of four vertices, 1 is a tail alone, 4 one step without a tail, 7 one step and a
    // tail of three, and 13 three steps and a tail of one.
    for (int32_t count : {1, 4, 7, 13}) {
        std::vector<float> positions(3 * count), normals(3 * count), confidence(count);
        std::vector<uint16_t> indices;
        for (int32_t i = 0; i < 3 * count; ++i) {
            // Every component has its own non-zero value, so a mixed-up position or a missed sign
            // change in z cannot go unnoticed.
            positions[i] = 1.0f + i;
            normals[i] = -0.5f - i;
        }
        for (int32_t i = 0; i < count; ++i) {
            confidence[i] = 0.01f * i;
            // The indices run downwards, for four vertices 3, 2, 1, 0, so generated sequential
            // indices could not pass for copied ones.
            indices.push_back(static_cast<uint16_t>(count - 1 - i));
        }
        BlockMesh mesh{};
        mesh.flags = kBlockMeshHasNormals;
        mesh.vertexCount = count;
        mesh.indexCount = static_cast<uint16_t>(indices.size());
        mesh.vertices = positions.data();
        mesh.normals = normals.data();
        mesh.confidence = confidence.data();
        mesh.indices = indices.data();
        // The index counts here are 1, 4, 7 and 13, so the check accepts counts that are not
        // multiples of three.
        ASSERT_EQ(CheckBlockMesh(mesh), kBlockMeshValid);
        BlockEntry entry;
        CopyBlockMesh(mesh, entry);
        ASSERT_EQ(entry.vertices.Size(), static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(entry.vertices[i].x, positions[3 * i]);
            EXPECT_EQ(entry.vertices[i].y, positions[3 * i + 1]);
            EXPECT_EQ(entry.vertices[i].z, -positions[3 * i + 2]);
            EXPECT_EQ(entry.normals[i].x, normals[3 * i]);
            EXPECT_EQ(entry.normals[i].z, -normals[3 * i + 2]);
            EXPECT_EQ(entry.confidence[i], confidence[i]);
            EXPECT_EQ(entry.indices[i], indices[i]);
        }
        EXPECT_EQ(entry.hasData, 1);
        EXPECT_EQ(entry.changed, 1);
    }
}

// A larger block needs new storage for all four arrays; running out of
// memory at any of them must not leave an array shorter than the vertex
// count the host is told.
TEST(MeshingBlockCopy, RunningOutOfMemoryPartWayEmptiesTheBlock) {
    std::vector<float> small = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<uint16_t> smallIndices = {0, 1, 2};
    std::vector<float> large(3 * 8, 1.0f), confidence(8, 0.5f);
    // Twelve indices outgrow the storage of the first three, and the highest, 7, is still valid
    // for eight vertices.
    const std::vector<uint16_t> largeIndices = {0, 1, 2, 5, 6, 7, 2, 3, 4, 4, 5, 6};
    BlockMesh before{};
    before.flags = kBlockMeshHasNormals;
    before.vertexCount = 3;
    before.indexCount = 3;
    // Positions and normals may share one array because this test looks at sizes and flags, not at
    // values.
    before.vertices = before.normals = small.data();
    before.indices = smallIndices.data();
    BlockMesh after = before;
    after.vertexCount = 8;
    after.indexCount = static_cast<uint16_t>(largeIndices.size());
    after.vertices = after.normals = large.data();
    after.confidence = confidence.data();
    after.indices = largeIndices.data();
    // Each of the four arrays has to grow once, so failing the first to fourth allocation stops
    // the copy at a different array each time.
    for (size_t failing = 1; failing <= 4; ++failing) {
        // A fresh entry for each round is needed: storage grown in an earlier round would be
        // reused and the chosen allocation might never happen.
        BlockEntry entry;
        CopyBlockMesh(before, entry);
        {
            // The inner scope ends the forced failure before the checks and before the copy that
            // must succeed.
            AllocationFailure failure(failing);
            EXPECT_THROW(CopyBlockMesh(after, entry), std::bad_alloc) << failing;
        }
        EXPECT_EQ(entry.hasData, 0) << failing;
        // The first copy had set this to 1, so the failed copy must have reset it; otherwise the
        // host would be told of a change in an empty block.
        EXPECT_EQ(entry.changed, 0) << failing;
        EXPECT_TRUE(entry.vertices.Empty() && entry.normals.Empty() && entry.indices.Empty() &&
                    entry.confidence.Empty())
            << failing;
        CopyBlockMesh(after, entry);  // the next result is taken whole
        EXPECT_EQ(entry.hasData, 1);
        EXPECT_EQ(entry.normals.Size(), 8u);
    }
}

}  // namespace
