// Additions through the built plug-in's export on worker threads while the
// main thread runs the input update and acquires each frame's changes.
#include <atomic>
#include <string>
#include <thread>

#include "imagetracking_fixture.h"
#include "perception_input_driver.h"

namespace {

// Three workers add six distinct images each to one database that is attached to the provider
// before they start, while the main thread keeps running frames. Whatever the interleaving, each
// image must be reported as added exactly once over all the frames, so the totals come to 18
// additions and no removals.
TEST_F(ImageTrackingBinaryTest, ConcurrentAdditionsThroughTheExports) {
    constexpr int kWorkers = 3;
    constexpr uint64_t kPerWorker = 6;
    LoadExports();
    const InputDriver input(*m_Host);
    ASSERT_TRUE(input.Started());
    void* provider = e.construct();
    void* database = e.constructDatabase();
    ASSERT_EQ(e.createTracker(provider), 1);
    e.setDatabase(provider, database);
    std::atomic<int> finished{0}, refused{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (uint64_t k = 0; k < kPerWorker; ++k) {
                // Each worker has its own range of numbers: worker 1 covers 6 to 11. No two
                // additions therefore share a GUID or a name.
                const ReferenceImageRecord record = Record(w * kPerWorker + k);
                const std::string name = "image" + std::to_string(w * kPerWorker + k);
                if (e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, name.c_str()) !=
                    1) {
                    refused.fetch_add(1);
                }
            }
            finished.fetch_add(1);
        });
    }
    // No ASSERT while the workers run.
    uint32_t added = 0, removed = 0, last = 0;
    // Sums additions and removals over all frames, while `last` is overwritten and ends up
    // describing the final frame alone. The counts are read before the changes are released.
    auto frame = [&] {
        input.Update();
        Lists lists = Acquire(provider);
        added += lists.addedCount;
        removed += lists.removedCount;
        last = lists.addedCount + lists.updatedCount;
        e.releaseChanges(lists.changes);
    };
    while (finished.load() < kWorkers) frame();
    // A fatal assertion returns from the test body, and destroying a std::thread that is still
    // joinable ends the process, hence only plain counting up to this join.
    for (std::thread& worker : workers) worker.join();
    // An addition may finish after the loop's last acquire, so more frames are needed to report
    // it. By the final one, each of the 18 images should be listed as either added or updated.
    frame();
    frame();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(added, kWorkers * kPerWorker);
    EXPECT_EQ(removed, 0u);
    EXPECT_EQ(last, kWorkers * kPerWorker);
    EXPECT_EQ(sim_image_target_count(), kWorkers * kPerWorker);
    e.destroy(provider);
    e.release(database);
}

// Two workers adding the same texture at once (each to a database of its
// own): both additions succeed, and the tracker keeps one target for it,
// not one per worker.
TEST_F(ImageTrackingBinaryTest, ConcurrentAdditionsOfOneTextureLeaveOneTarget) {
    constexpr uint64_t kTextures = 40;
    LoadExports();
    void* provider = e.construct();
    void* databases[2] = {e.constructDatabase(), e.constructDatabase()};
    ASSERT_EQ(e.createTracker(provider), 1);
    std::atomic<int> refused{0};
    for (uint64_t texture = 0; texture < kTextures; ++texture) {
        const ReferenceImageRecord record = Record(texture);
        const std::string name = "image" + std::to_string(texture);
        // A new counter for each texture makes both threads spin until the other has arrived, so
        // the two addImage calls start as close together as possible.
        std::atomic<int> ready{0};
        auto add = [&](void* database) {
            ready.fetch_add(1);
            while (ready.load() < 2) {}
            if (e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, name.c_str()) != 1) {
                refused.fetch_add(1);
            }
        };
        std::thread first(add, databases[0]), second(add, databases[1]);
        first.join();
        second.join();
    }
    EXPECT_EQ(refused.load(), 0);
    // 80 additions of 40 textures must leave 40 targets. Neither database is attached to the
    // provider here, so the targets come from the additions alone.
    EXPECT_EQ(sim_image_target_count(), kTextures);
    e.destroy(provider);
    e.release(databases[0]);
    e.release(databases[1]);
}

}  // namespace
