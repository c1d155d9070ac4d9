// The host may call AcquireMesh, and the scripting layer the confidence and
// settings exports, on other threads while passes run.
#include <atomic>
#include <thread>

#include "meshing_test_fixture.h"

using namespace veyra::meshing;

namespace {

TEST_F(MeshingProviderTest, ConcurrentAcquireAndSettingsWhilePassesRun) {
    m_Provider->SetHandlers(nullptr, nullptr);
    StartWithInfoRequest();
    Fake().record = false;
    Fake().useMeshBlocks = true;
    Fake().meshBlocks = {TriangleBlock(Id(1)), TriangleBlock(Id(2)), TriangleBlock(Id(3))};
    const std::vector<BlockInfo> refresh = {Info(Id(1), kBlockUpdated), Info(Id(2), kBlockNew),
                                            Info(Id(3), kBlockUpdated)};
    std::atomic<bool> done{false};
    std::atomic<int> acquired{0};

    std::thread acquirer([&] {
        int output = 0;
        while (!done.load()) {
            for (uint64_t n = 1; n <= 3; ++n) {
                if (m_Provider->AcquireMesh(Id(n), &output) == 0) acquired.fetch_add(1);
                uint32_t count = 0;
                m_Provider->AcquireConfidence(Id(n), &count);
            }
        }
    });
    std::thread scripting([&] {
        for (int i = 0; !done.load(); ++i) {
            m_Provider->SetDensity(i % 2 == 0 ? 0.2f : 0.9f);
            m_Provider->SetBatchSize(i % 3);
            m_Provider->SetBounds({{0, 0, float(i)}, {0, 0, 0, 1}, {1, 1, 1}});
            m_Provider->UpdateSettings({0, uint32_t(i), 0});
        }
    });
    // No ASSERT while the other threads run: they must be joined.
    int failures = 0;
    for (int pass = 0; pass < 300; ++pass) {
        if (pass % 2 == 0) Fake().infoEntries = refresh;
        failures += Pass() != 0;
    }
    // Keep passing until the acquirer has seen data, without timing.
    while (acquired.load() == 0 && failures == 0) {
        Fake().infoEntries = refresh;
        failures += Pass() != 0;
    }
    done.store(true);
    acquirer.join();
    scripting.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(acquired.load(), 0);
    EXPECT_EQ(m_Provider->Blocks().size(), 3u);
}

}  // namespace
