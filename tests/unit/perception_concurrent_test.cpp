// Snapshot replacement against pose exports, and eye-pose writes against
// eye-pose reads, from several threads at once. Run under ThreadSanitizer
// too (VEYRA_TSAN).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "perception/head_tracking_data_source.h"
#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"

using namespace veyra::perception;

namespace {

constexpr int kFrames = 2000;
constexpr int kReaders = 3;

TEST(PerceptionConcurrent, SnapshotReplacementAgainstPoseExports) {
    sim_reset();
    {
        auto stack = AcquirePerceptionStack();
        ASSERT_TRUE(stack);
        ASSERT_TRUE(TryAcquireSnapshot(stack, 0));
        FrameUid head{};
        sim_head_frame(&head.first, &head.second);

        // From the first snapshot on there is always one to look in: a lookup
        // that met a released or missing snapshot would fail.
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
        std::atomic<int> lookups{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < kReaders; ++r) {
            readers.emplace_back([&, r] {
                Pose pose{};
                while (!done.load()) {
                    const uint8_t found = r == 0 ? Veyra_TryGetPose(&head, &pose)
                                                 : Veyra_TryGetTaggedPose(&head, "reader", &pose);
                    if (!found) failures.fetch_add(1);
                    lookups.fetch_add(1);
                }
            });
        }
        // Enough frames, and enough lookups meeting them.
        uint32_t frame = 0;
        while (frame < kFrames || lookups.load() < kFrames * kReaders) {
            sim_advance_time(11'000'000);
            EXPECT_TRUE(TryAcquireSnapshot(stack, ++frame));
        }
        done.store(true);
        for (std::thread& reader : readers) reader.join();
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(sim_call_count("MLPerceptionGetSnapshot"), frame + 1u);
        EXPECT_EQ(sim_snapshot_live_count(), 1u);
    }
    EXPECT_EQ(sim_perception_running(), 0u);
    sim_reset();
}

// The last user's shutdown and the next user's startup come from different
// threads; the new startup must follow the old shutdown, or perception would
// be shut down under the new stack.
TEST(PerceptionConcurrent, StartupWaitsForThePreviousShutdown) {
    sim_reset();
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::atomic<int> empty{0};
    std::vector<std::thread> users;
    for (int t = 0; t < kThreads; ++t) {
        users.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (!AcquirePerceptionStack()) empty.fetch_add(1);
            }
        });
    }
    for (std::thread& user : users) user.join();
    EXPECT_EQ(empty.load(), 0);
    EXPECT_EQ(sim_perception_peak_running(), 1u);
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), sim_call_count("MLPerceptionShutdown"));
    sim_reset();
}

TEST(PerceptionConcurrent, EyePosesAreNeverReadHalfWritten) {
    sim_reset();
    auto source = AcquireHeadTrackingDataSource();
    ASSERT_TRUE(source);
    // Frame k stores both eyes at (k, k, k) with rotation (k, k, k, k): the
    // centre then sits at the same place, so any mix of two frames shows as
    // a non-zero relative position or unequal components.
    // No ASSERT on the reader: it would leave the writer waiting for reads.
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> refused{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        Pose pose{};
        while (!done.load()) {
            if (!QueryEyePose(source, kEye0RelativeToCenter, &pose)) refused.fetch_add(1);
            if (pose.position[0] != 0.0f || pose.position[1] != 0.0f || pose.position[2] != 0.0f) {
                torn.fetch_add(1);
            }
            if (!QueryEyePose(source, kEye1, &pose)) refused.fetch_add(1);
            for (float value : pose.position) {
                if (value != pose.rotation[0]) torn.fetch_add(1);
            }
            reads.fetch_add(1);
        }
    });
    for (int k = 1; k <= 20000 || reads.load() < 20000; ++k) {
        const float v = static_cast<float>(k);
        const Pose eye{{v, v, v}, {v, v, v, v}};
        SetEyePoses(source, eye, eye);
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(refused.load(), 0);
    source.reset();
    sim_reset();
}

}  // namespace
