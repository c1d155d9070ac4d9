// Objects the scripting layer holds by pointer, made on one thread and let
// go on others: reference-counted image databases and providers (each
// reference dropped on a different thread, the last one freeing the object
// wherever it falls), legacy handles and perception holders. Each object is
// freed exactly once, with what it held on the device.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "imagetracking_fixture.h"
#include "perception/perception_exports.h"
#include "simdevice/perception_control.h"

namespace {

constexpr int kThreads = 4;
constexpr int kObjects = 24;

class CrossThreadRelease : public ImageTrackingBinaryTest {};

TEST_F(CrossThreadRelease, ConcurrentReleasesFromOtherThreadsFreeEachObjectOnce) {
    LoadExports();
    const auto retain = PLUGIN_EXPORT(Veyra_rco_retain);
    const auto retainCount = PLUGIN_EXPORT(Veyra_rco_retain_count);
    const auto legacyInitialize = PLUGIN_EXPORT(Veyra_LegacyInitialize);
    const auto legacyShutdown = PLUGIN_EXPORT(Veyra_LegacyShutdown);
    const auto retainPerception = PLUGIN_EXPORT(Veyra_RetainPerceptionStack);
    const auto releasePerception = PLUGIN_EXPORT(Veyra_ReleasePerceptionStack);

    // Made here: providers with a tracker and one image each, the databases
    // they hold, legacy handles and perception holders; every counted
    // object with one reference per releasing thread.
    std::vector<void*> counted, legacy, holders;
    for (int n = 0; n < kObjects; ++n) {
        void* provider = e.construct();
        void* database = e.constructDatabase();
        ASSERT_EQ(e.createTracker(provider), 1);
        const ReferenceImageRecord record = Record(n);
        ASSERT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, "image"), 1);
        e.setDatabase(provider, database);
        for (void* object : {provider, database}) {
            for (int t = 1; t < kThreads; ++t) retain(object);
            counted.push_back(object);
        }
        void* handle = nullptr;
        ASSERT_EQ(legacyInitialize(&handle), 1);
        legacy.push_back(handle);
        holders.push_back(retainPerception());
    }
    EXPECT_EQ(retainCount(counted[0]), kThreads);
    EXPECT_EQ(sim_image_tracker_count(), uint32_t{kObjects});
    EXPECT_EQ(sim_perception_running(), 1u);

    // Let go of on the other threads, all at once.
    std::atomic<int> ready{0};
    std::atomic<int> providersFreed{0}, databasesFreed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (size_t n = 0; n < counted.size(); ++n) {
                const bool freed = e.release(counted[n]) == 0;
                (n % 2 == 0 ? providersFreed : databasesFreed) += freed ? 1 : 0;
            }
            for (size_t n = t; n < legacy.size(); n += kThreads) legacyShutdown(legacy[n]);
            for (size_t n = t; n < holders.size(); n += kThreads) releasePerception(holders[n]);
        });
    }
    for (std::thread& thread : threads) thread.join();

    // Each provider reached zero once. A database's last reference may be its
    // provider's, which drops it when it goes itself.
    EXPECT_EQ(providersFreed.load(), kObjects);
    EXPECT_LE(databasesFreed.load(), kObjects);
    EXPECT_EQ(sim_image_tracker_count(), 0u);
    EXPECT_EQ(sim_image_target_count(), 0u);
    EXPECT_EQ(sim_head_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
}

}  // namespace
