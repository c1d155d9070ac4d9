// The published provider: publication and its record, held references that
// outlive Retire, and holders racing Publish and Retire on other threads.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "core/published_provider.h"

using namespace veyra;

namespace {

struct TestRecord {
    void* userData;
    int (*entry)(void* userData);
};

int Answer(void*) { return 7; }

// Marks its slot live while it exists; the slots outlive every provider, so
// a holder can check its provider was not destroyed under it.
constexpr int kSlots = 400;
std::array<std::atomic<int>, kSlots> g_Live{};

struct TestProvider {
    explicit TestProvider(int slot) : slot(slot) { g_Live[slot].store(1); }
    ~TestProvider() { g_Live[slot].store(0); }
    int slot;
};

using Published = PublishedProvider<TestProvider, TestRecord>;

TEST(PublishedProvider, PublishRetireAndTheRecord) {
    Published published(TestRecord{&g_Live, Answer});
    TestRecord* record = published.CallbackRecord();
    EXPECT_EQ(record->userData, nullptr);  // empty until a provider is published
    EXPECT_FALSE(published.IsPublished());
    EXPECT_EQ(published.Hold(), nullptr);
    EXPECT_FALSE(published.Publish(nullptr));

    auto first = std::make_shared<TestProvider>(0);
    auto second = std::make_shared<TestProvider>(1);
    ASSERT_TRUE(published.Publish(first));
    EXPECT_EQ(record->userData, first.get());
    EXPECT_EQ(published.Hold(), first);
    // Another is refused while one is published.
    EXPECT_FALSE(published.Publish(second));
    EXPECT_EQ(published.Hold(), first);
    EXPECT_EQ(record->userData, first.get());

    EXPECT_EQ(published.Retire(), first);
    EXPECT_EQ(record->userData, nullptr);
    EXPECT_FALSE(published.IsPublished());
    EXPECT_EQ(published.Hold(), nullptr);
    EXPECT_EQ(published.Retire(), nullptr);

    // The record stays where it was, its entries untouched, for the next one.
    ASSERT_TRUE(published.Publish(second));
    EXPECT_EQ(published.CallbackRecord(), record);
    EXPECT_EQ(record->entry, Answer);
    EXPECT_EQ(record->userData, second.get());
    published.Retire();
}

TEST(PublishedProvider, HeldProviderOutlivesRetire) {
    Published published(TestRecord{nullptr, Answer});
    ASSERT_TRUE(published.Publish(std::make_shared<TestProvider>(2)));
    std::shared_ptr<TestProvider> held = published.Hold();
    published.Retire();  // the retired reference is dropped at once
    EXPECT_EQ(g_Live[2].load(), 1);
    held.reset();
    EXPECT_EQ(g_Live[2].load(), 0);
}

// Destroying the publisher (library unload) does not tear the provider down.
// Like the library's publishers, this one sits in storage that outlives it, so
// the reference it leaves stays reachable and a leak checker does not report it.
TEST(PublishedProvider, UnloadLeavesAPublishedProviderAlone) {
    auto provider = std::make_shared<TestProvider>(3);
    static auto* const unloaded = new std::vector<std::unique_ptr<unsigned char[]>>();
    unloaded->push_back(std::make_unique<unsigned char[]>(sizeof(Published)));
    auto* published = new (unloaded->back().get()) Published(TestRecord{nullptr, Answer});
    published->Publish(provider);
    published->~Published();
    EXPECT_EQ(provider.use_count(), 2);  // the publisher's reference was left, not dropped
    EXPECT_EQ(g_Live[3].load(), 1);
}

TEST(PublishedProviderConcurrent, RetireNeverFreesAProviderUnderItsHolder) {
    Published published(TestRecord{nullptr, Answer});
    std::atomic<bool> stop{false};
    std::atomic<int> held{0};
    std::atomic<int> freedUnderHolder{0};
    std::vector<std::thread> holders;
    for (int t = 0; t < 3; ++t) {
        holders.emplace_back([&] {
            while (!stop.load()) {
                std::shared_ptr<TestProvider> provider = published.Hold();
                if (!provider) continue;
                held.fetch_add(1);
                std::this_thread::yield();
                if (g_Live[provider->slot].load() != 1) freedUnderHolder.fetch_add(1);
            }
        });
    }
    // Each provider is retired once a holder has taken it, so that the
    // holders keep retired providers over and over.
    for (int slot = 10; slot < kSlots; ++slot) {
        const int before = held.load();
        ASSERT_TRUE(published.Publish(std::make_shared<TestProvider>(slot)));
        while (held.load() == before) std::this_thread::yield();
        published.Retire();
    }
    stop.store(true);
    for (auto& holder : holders) holder.join();
    EXPECT_EQ(freedUnderHolder.load(), 0);
    // Every provider went with its last holder.
    for (int slot = 10; slot < kSlots; ++slot) EXPECT_EQ(g_Live[slot].load(), 0) << slot;
}

}  // namespace
