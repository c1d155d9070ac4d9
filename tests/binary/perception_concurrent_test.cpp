// The input provider's update replacing the snapshot on one thread while the
// scripting layer's pose exports look the head up on others, through the
// loaded plug-in.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "perception/perception_exports.h"
#include "perception_input_driver.h"
#include "plugin_fixture.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/pose.h"

namespace {

using simdevice::vendor::FrameUid;
using veyrahost::Pose;

constexpr int kUpdates = 1000;
constexpr int kReaders = 2;

// The readers only count into atomics, and the checks are made on the test's thread after the
// join. The first update comes before the readers start, because a lookup without a snapshot
// answers 0 and would count as a failure.
TEST_F(PluginTest, PerceptionConcurrentInputUpdatesAgainstPoseExports) {
    veyrahost::HostSimulator& host = Load();
    const auto tryGetTaggedPose =
        PLUGIN_EXPORT_AS(uint8_t(const FrameUid*, const char*, Pose*), Veyra_TryGetTaggedPose);
    FrameUid head{};
    sim_head_frame(&head.first, &head.second);
    {
        // The driver lives in its own scope, so it is destroyed before the last two checks, which
        // expect perception stopped and no snapshot left.
        const InputDriver input(host);
        ASSERT_TRUE(input.Started());
        input.Update();  // the first snapshot

        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
        std::atomic<int> lookups{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < kReaders; ++r) {
            readers.emplace_back([&] {
                Pose pose;
                while (!done.load()) {
                    if (tryGetTaggedPose(&head, "scripting", &pose) == 0) failures.fetch_add(1);
                    lookups.fetch_add(1);
                }
            });
        }
        // Runs at least 1000 updates and goes on until the readers together have made 2000
        // lookups, so slowly scheduled readers cannot leave the test with hardly any overlap.
        for (int update = 0; update < kUpdates || lookups.load() < kUpdates * kReaders; ++update) {
            sim_advance_time(16'666'667);
            input.Update();
        }
        done.store(true);
        for (std::thread& reader : readers) reader.join();

        EXPECT_EQ(failures.load(), 0);  // every lookup met a live snapshot
        // The update before the readers started comes on top of the 1000 in the loop, so the count
        // must exceed kUpdates.
        EXPECT_GT(sim_call_count("MLPerceptionGetSnapshot"), static_cast<uint64_t>(kUpdates));
    }
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_snapshot_live_count(), 0u);
}

}  // namespace
