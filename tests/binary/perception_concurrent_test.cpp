// The input provider's update replacing the snapshot on one thread while the
// scripting layer's pose exports look the head up on others, through the
// loaded plug-in. Skipped while the plug-in registers no input callbacks.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/host_interfaces.h"
#include "platform/platform_types.h"
#include "plugin_fixture.h"
#include "simdevice/perception_control.h"

namespace {

constexpr uint64_t kInputHandle = 0x1D;
constexpr int kUpdates = 1000;
constexpr int kReaders = 2;

// The first two entries of the record the input provider registers.
struct InputCallbacksHead {
    void* userData;
    int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t type);
};

using TryGetTaggedPose = uint8_t (*)(const FrameUid*, const char*, float*);

TEST_F(PluginTest, PerceptionConcurrentInputUpdatesAgainstPoseExports) {
    veyrahost::HostSimulator& host = Load();
    const LifecycleProvider* input = nullptr;
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Input") input = registration.provider;
    }
    ASSERT_NE(input, nullptr);
    const bool initialized = input->Initialize(kInputHandle, input->userData) == 0;
    const InputCallbacksHead* callbacks = nullptr;
    for (const auto& registration : host.ProviderRegistrations()) {
        if (registration.via == veyrahost::HostInterface::Input) {
            callbacks = static_cast<const InputCallbacksHead*>(registration.callbacks);
        }
    }
    if (!initialized || callbacks == nullptr || callbacks->UpdateFrame == nullptr) {
        input->Shutdown(kInputHandle, input->userData);
        GTEST_SKIP() << "the input provider registered no callbacks";
    }
    ASSERT_EQ(input->Start(kInputHandle, input->userData), 0);
    callbacks->UpdateFrame(kInputHandle, callbacks->userData, 0);  // the first snapshot

    FrameUid head{};
    sim_head_frame(&head.first, &head.second);
    const auto tryGetTaggedPose = Export<TryGetTaggedPose>("Veyra_TryGetTaggedPose");
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> lookups{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            float pose[7];
            while (!done.load()) {
                if (tryGetTaggedPose(&head, "scripting", pose) == 0) failures.fetch_add(1);
                lookups.fetch_add(1);
            }
        });
    }
    for (int update = 0; update < kUpdates || lookups.load() < kUpdates * kReaders; ++update) {
        sim_advance_time(16'666'667);
        callbacks->UpdateFrame(kInputHandle, callbacks->userData, 0);
    }
    done.store(true);
    for (std::thread& reader : readers) reader.join();

    EXPECT_EQ(failures.load(), 0);  // every lookup met a live snapshot
    EXPECT_GT(sim_call_count("MLPerceptionGetSnapshot"), static_cast<uint64_t>(kUpdates));
    input->Stop(kInputHandle, input->userData);
    input->Shutdown(kInputHandle, input->userData);
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_snapshot_live_count(), 0u);
}

}  // namespace
