// The meshing provider against the simulated room, through the built
// plug-in and the host simulator.
#include <cstdio>
#include <fstream>
#include <string>

#include "export_signatures.h"
#include "meshing/meshing_exports.h"
#include "meshing_fixture.h"

namespace {

using export_signatures::UpdateSettings;
using veyrahost::MeshingSettingsRecord;

TEST_F(MeshingTest, MeshesTheWholeRoomAndFreesEverythingAtShutdown) {
    StartMeshing();
    ASSERT_TRUE(PassUntilComplete());
    // m_Infos holds the last pass only, whereas m_Meshes gathers blocks over all passes, so the
    // block count is taken from m_Infos.
    EXPECT_EQ(m_Infos.infos.size(), sim_meshing_blocks_in_bounds());
    EXPECT_GT(m_Infos.infos.size(), 0u);
    for (const auto& [id, mesh] : m_Meshes) {
        // Pass stores a fresh output for each acquire, so 1 means the block was submitted once in
        // its latest acquire, not once overall.
        ASSERT_EQ(mesh.submissions, 1u);
        EXPECT_EQ(mesh.topology, 0u);
        EXPECT_EQ(mesh.outputOption, 0);
        EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size() / 3);
    }
    // The sim's floor lies at y = 0 and its far wall at vendor z = -2.5,
    // which the host sees at z = +2.5.
    bool farWall = false;
    // Every third float from index 2 on is a z (2, 5, 8 and so on). 2.5 is exact in binary, so
    // plain equality is enough.
    for (const auto& [id, mesh] : m_Meshes) {
        for (size_t v = 2; v < mesh.vertices.size(); v += 3) farWall |= mesh.vertices[v] == 2.5f;
    }
    EXPECT_TRUE(farWall);

    // The live counts mean something only after Shutdown, so it runs before them; the null pointer
    // stops TearDown from repeating it.
    m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    m_Lifecycle = nullptr;
    EXPECT_EQ(sim_meshing_live_requests(), 0u);
    EXPECT_EQ(sim_meshing_live_clients(), 0u);
}

TEST_F(MeshingTest, BoundsReachTheDeviceInItsConventionAndShrinkingThemDeletesBlocks) {
    StartMeshing();
    ASSERT_TRUE(PassUntilComplete());
    float bounds[10];
    sim_meshing_last_bounds(bounds);
    // The order is centre, rotation, extents. The centre's z and the rotation's z and w change
    // sign, so the identity 0, 0, 0, 1 arrives as 0, 0, -0, -1, and the extents stay as they are.
    // EXPECT_EQ holds -0 equal to 0, so only the -1 really shows a sign change here.
    const float expected[10] = {0, 1.25f, -0.0f, 0, 0, -0.0f, -1, 6, 3, 6};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bounds[i], expected[i]) << i;
    const size_t before = m_Infos.infos.size();

    // Only the half of the room with positive host x.
    const float centre[3] = {1.5f, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {3, 3, 6};
    // Extents are full sizes: centre 1.5 with extent 3 covers x from 0 to 3, where the fixture's
    // bounds cover -3 to 3.
    PLUGIN_EXPORT(Veyra_MeshingSetBounds)(centre, rotation, extents);
    // Several passes run, so that the test does not rely on the very next one to show the new
    // bounds.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Pass(), 0);
    EXPECT_LT(m_Infos.infos.size(), before);
    EXPECT_EQ(m_Infos.infos.size(), sim_meshing_blocks_in_bounds());
}

TEST_F(MeshingTest, PendingResultsDelayButDoNotLoseBlocks) {
    // Set before Start so that the delay covers the first requests too. Completion then takes more
    // passes, hence the higher limit below.
    sim_meshing_set_pending_polls(2, 3);
    StartMeshing();
    ASSERT_TRUE(PassUntilComplete(400));
    EXPECT_EQ(m_Infos.infos.size(), sim_meshing_blocks_in_bounds());
    // More result polls than requests show that some results really were pending; without this the
    // test could pass with no delay at all.
    EXPECT_GT(sim_call_count("MLMeshingGetMeshResult"), sim_call_count("MLMeshingRequestMesh"));
}

// The settings go in between Initialize and Start, so that the client is created with the point
// cloud flag already set.
TEST_F(MeshingTest, PointCloudSettingsDeliverPointsAndRefuseTheOldBlocksAfterTheFlip) {
    InitializeMeshing();
    const MeshingSettingsRecord points{veyrahost::kMeshingFlagPointCloud, 4, 1};
    PLUGIN_EXPORT_AS(UpdateSettings, Veyra_MeshingUpdateSettings)(&points);
    ASSERT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 0);
    EXPECT_EQ(sim_meshing_client_flags() & 1u, 1u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Pass(), 0);
    ASSERT_FALSE(m_Meshes.empty());
    for (const auto& [id, mesh] : m_Meshes) {
        EXPECT_EQ(mesh.topology, 5u);
        // There is one index per point, and each index equals its position: 12 floats are 4 points
        // with indices 0, 1, 2, 3.
        ASSERT_EQ(mesh.indices.size(), mesh.vertices.size() / 3);
        for (size_t i = 0; i < mesh.indices.size(); ++i) ASSERT_EQ(mesh.indices[i], i);
    }
    const MeshingSettingsRecord triangles{0, 4, 1};
    PLUGIN_EXPORT_AS(UpdateSettings, Veyra_MeshingUpdateSettings)(&triangles);
    veyrahost::MeshOutput refused;
    // No pass runs after the flip, so the block still holds points from the old setting. It must
    // be refused with nothing submitted.
    EXPECT_EQ(m_Client->AcquireMesh(m_Meshes.begin()->first, &refused), 1);
    EXPECT_EQ(refused.submissions, 0u);
}

// A failed Start leaves the provider initialized: a pass still returns 0 and allocates its list,
// and the later Start needs no new Initialize. The forced result has to be cleared first.
TEST_F(MeshingTest, FailingClientCreationFailsStartAndALaterStartSucceeds) {
    InitializeMeshing();
    sim_set_result("MLMeshingCreateClient", 4);
    EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 1);
    EXPECT_EQ(Pass(), 0);  // still reports (nothing)
    EXPECT_EQ(m_Infos.allocations, 1u);
    sim_clear_result("MLMeshingCreateClient");
    EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 0);
    EXPECT_EQ(sim_meshing_live_clients(), 1u);
}

TEST_F(MeshingTest, RoomMeshIsWrittenAsPly) {
    StartMeshing();
    ASSERT_TRUE(PassUntilComplete());
    std::vector<veyrahost::NamedMesh> meshes;
    size_t vertices = 0, faces = 0;
    for (const auto& [id, mesh] : m_Meshes) {
        // Only a pointer to the mesh is kept, so m_Meshes must not change until the file is
        // written.
        meshes.push_back({id, &mesh});
        vertices += mesh.vertices.size() / 3;
        faces += mesh.indices.size() / 3;
    }
    const std::string path = ::testing::TempDir() + "veyra_room_test.ply";
    std::string error;
    ASSERT_TRUE(veyrahost::WriteMeshesAsPly(path, meshes, &error)) << error;
    std::ifstream file(path);
    std::string line;
    size_t lines = 0;
    bool vertexLine = false, faceLine = false;
    while (std::getline(file, line)) {
        ++lines;
        vertexLine |= line == "element vertex " + std::to_string(vertices);
        faceLine |= line == "element face " + std::to_string(faces);
    }
    EXPECT_TRUE(vertexLine);
    EXPECT_TRUE(faceLine);
    // 13 header lines, then one line for each vertex and each face: 8 vertices and 4 faces would
    // give 25 lines.
    EXPECT_EQ(lines, 13 + vertices + faces);
    std::remove(path.c_str());
}

}  // namespace
