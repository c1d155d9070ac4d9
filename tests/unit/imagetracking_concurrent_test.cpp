// Images are added to a database on worker threads while the main thread
// acquires the change lists of each frame.
#include <atomic>
#include <set>
#include <thread>

#include "imagetracking_fixture.h"

using namespace veyra::imagetracking;

namespace {

using ImageTrackingConcurrentTest = ImageTrackingTest;

TEST_F(ImageTrackingConcurrentTest, ConcurrentAdditionsWhileChangesAreAcquired) {
    constexpr int kWorkers = 4;
    constexpr uint64_t kPerWorker = 8;
    CreateTracker();
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    std::atomic<int> finished{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (uint64_t k = 0; k < kPerWorker; ++k) {
                // Every worker adds texture 0 too: registered once.
                const uint64_t n = k == 0 ? 0 : 1 + w * kPerWorker + k;
                const ReferenceImageRecord record = Record(n);
                const std::string name = "image" + std::to_string(n);
                if (Veyra_ImageDatabase_AddImage(m_Database, m_Provider, &record, m_Pixels.data(),
                                                 4, 4, name.c_str()) != 1) {
                    refused.fetch_add(1);
                }
            }
            finished.fetch_add(1);
        });
    }
    // No ASSERT while the workers run: they must be joined.
    std::set<uint64_t> ids;
    size_t removed = 0, reported = 0;
    auto collect = [&] {
        const Changes changes = Frame();
        for (const TrackedImage& image : changes.added) ids.insert(image.trackableId.first);
        removed += changes.removed.size();
        reported = changes.added.size() + changes.updated.size();
    };
    while (finished.load() < kWorkers) collect();
    for (std::thread& worker : workers) worker.join();
    collect();  // the last additions' activation
    collect();

    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(removed, 0u);
    const uint32_t count = Veyra_ImageDatabase_GetReferenceImageCount(m_Database);
    EXPECT_EQ(count, kWorkers * kPerWorker);
    EXPECT_EQ(Provider().TrackedImages().size(), count);
    // Texture 0 is registered once; workers that raced on it may have made
    // targets of their own, which stay unused and disabled.
    const uint32_t distinct = 1 + kWorkers * (kPerWorker - 1);
    EXPECT_GE(sim_image_target_count(), distinct);
    EXPECT_LE(sim_image_target_count(), distinct + kWorkers - 1);
    // Every record is reported, the four of texture 0 under one id.
    EXPECT_EQ(ids.size(), distinct);
    EXPECT_EQ(reported, count);
    EXPECT_FALSE(Database().Changed());
}

}  // namespace
