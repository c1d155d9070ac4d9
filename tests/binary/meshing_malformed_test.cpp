// Malformed mesh results from the simulated device: the plug-in logs them,
// never hands the host a mesh that reads out of bounds, and frees every
// request.
#include "meshing_fixture.h"

namespace {

// One injected fault and the single trace line it must cause. The line is compared as the
// unexpanded format, so the block's id need not be known.
struct FaultCase {
    const char* name;
    uint32_t fault;
    const char* line;  // the format logged
};

// kFaults keeps pointers into this string. It has to stay defined above the table, because globals
// of one file are initialized in order, and must not be changed afterwards.
const std::string kSkipped = "[XRMeshing] Skipped block %016llx%016llx: %s\n";

const FaultCase kFaults[] = {
    {"NegativeVertexCount", SIM_MESH_FAULT_NEGATIVE_VERTEX_COUNT, kSkipped.c_str()},
    {"NullVertices", SIM_MESH_FAULT_NULL_VERTICES, kSkipped.c_str()},
    {"NullIndices", SIM_MESH_FAULT_NULL_INDICES, kSkipped.c_str()},
    {"IndexOutOfRange", SIM_MESH_FAULT_INDEX_OUT_OF_RANGE, kSkipped.c_str()},
    {"OversizedPointCloud", SIM_MESH_FAULT_OVERSIZED_POINT_CLOUD, kSkipped.c_str()},
    {"NullNormals", SIM_MESH_FAULT_NULL_NORMALS,
     "[XRMeshing] Block %016llx%016llx has no normal array: taken without normals\n"},
    {"NullEntries", SIM_MESH_FAULT_NULL_ENTRIES,
     "[XRMeshing] Mesh result of %u blocks has no entries\n"},
};

class MeshingFaultTest : public MeshingTest, public ::testing::WithParamInterface<FaultCase> {};

// The fault goes in after the first pass, and the room must complete all the same. Exactly one
// matching line is expected, so neither silence nor repeated logging passes.
TEST_P(MeshingFaultTest, IsLoggedAndTheRoomStillCompletes) {
    StartMeshing();
    ASSERT_EQ(Pass(), 0);  // first info request
    sim_meshing_inject_mesh_fault(GetParam().fault);
    ASSERT_TRUE(PassUntilComplete());
    size_t logged = 0;
    for (const auto& line : m_Host->TraceLines()) logged += line.format == GetParam().line;
    EXPECT_EQ(logged, 1u);
    for (const auto& [id, mesh] : m_Meshes) {
        // Vertices are flat floats, three to a vertex: 12 floats make 4 vertices, so the highest
        // index allowed is 3. An empty mesh passes.
        for (uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size() / 3);
    }
    // Shut down here, not in TearDown, so that the requests can be counted afterwards. Clearing
    // the pointer keeps TearDown from doing it a second time.
    m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    m_Lifecycle = nullptr;
    EXPECT_EQ(sim_meshing_live_requests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, MeshingFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// An info result without entries is no failure of the pass: it returns 0 with an empty list, and
// later passes still complete the room.
TEST_F(MeshingTest, InfoResultWithoutEntriesIsLoggedAndFreed) {
    StartMeshing();
    ASSERT_EQ(Pass(), 0);
    sim_meshing_inject_info_null_entries();
    ASSERT_EQ(Pass(), 0);
    size_t logged = 0;
    for (const auto& line : m_Host->TraceLines()) {
        logged += line.format == "[XRMeshing] Mesh info result of %u blocks has no entries\n";
    }
    EXPECT_EQ(logged, 1u);
    EXPECT_TRUE(m_Infos.infos.empty());
    EXPECT_LE(sim_meshing_live_requests(), 1u);  // only the next info request
    EXPECT_TRUE(PassUntilComplete());
}

}  // namespace
