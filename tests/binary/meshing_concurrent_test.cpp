// The host acquires meshes, and the scripting layer reads confidence, on
// other threads while the pipeline passes run on the host's thread.
#include <atomic>
#include <thread>
#include <vector>

#include "meshing/meshing_exports.h"
#include "meshing_fixture.h"

namespace {

TEST_F(MeshingTest, ConcurrentAcquireAndConfidenceWhilePassesRun) {
    StartMeshing();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Pass(), 0);
    std::vector<MeshId> ids;
    for (const MeshInfo& info : m_Infos.infos) ids.push_back(info.id);
    ASSERT_FALSE(ids.empty());
    const auto confidence =
        PLUGIN_EXPORT_AS(const float*(const MeshId*, uint32_t*), Veyra_MeshingAcquireConfidence);

    std::atomic<bool> done{false};
    std::atomic<size_t> acquired{0};
    std::thread other([&] {
        veyrahost::MeshOutput mesh;
        while (!done.load()) {
            for (const MeshId& id : ids) {
                if (m_Client->AcquireMesh(id, &mesh) == 0) acquired.fetch_add(1);
                uint32_t count = 0;
                confidence(&id, &count);
            }
        }
    });
    // No ASSERT while the other thread runs: it must be joined.
    int failures = 0;
    for (int i = 0; i < 40; ++i) failures += Pass() != 0;
    while (acquired.load() == 0 && failures == 0) failures += Pass() != 0;
    done.store(true);
    other.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(acquired.load(), 0u);
}

}  // namespace
