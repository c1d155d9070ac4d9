/*
 * Exercises a cache that hands out a shared object without keeping it alive, first on one thread
 * and then with six threads racing to create it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/weak_cache.h"

using namespace veyra;

namespace {

struct Counted {
    explicit Counted(std::atomic<int>& built) { ++built; }
};

TEST(WeakCache, CachesOnlyALiveObject) {
    WeakCache<int> cache;
    // A factory that yields null leaves nothing cached, so the next call runs its own factory.
    EXPECT_EQ(cache.FindOrCreate([] { return std::shared_ptr<int>(); }), nullptr);
    EXPECT_EQ(cache.Find(), nullptr);

    auto live = cache.FindOrCreate([] { return std::make_shared<int>(1); });
    auto again = cache.FindOrCreate([] { return std::make_shared<int>(2); });
    EXPECT_EQ(again, live);
    // Both references must go before the object expires; again shares it with live.
    live.reset();
    again.reset();
    EXPECT_EQ(cache.Find(), nullptr);
}

TEST(WeakCacheConcurrent, ThreadsFindingItExpiredShareOneNewObject) {
    WeakCache<Counted> cache;
    std::atomic<int> built{0};
    // Each round's references die with held, so the next round starts expired: 50 rounds, 50
    // builds.
    for (int round = 0; round < 50; ++round) {
        std::vector<std::shared_ptr<Counted>> held(6);
        std::vector<std::thread> threads;
        for (auto& slot : held) {
            threads.emplace_back([&] {
                slot = cache.FindOrCreate([&] { return std::make_shared<Counted>(built); });
            });
        }
        for (auto& thread : threads) thread.join();
        for (auto& slot : held) EXPECT_EQ(slot, held[0]);
        EXPECT_EQ(cache.Find(), held[0]);
    }
    EXPECT_EQ(built.load(), 50);
}

}  // namespace
