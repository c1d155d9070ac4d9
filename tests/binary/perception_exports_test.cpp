// The perception, pose, legacy and reference-counted object exports of the
// loaded plug-in over the simulated device: who keeps perception and the
// head tracker up, what the queries answer, and bad arguments.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "export_signatures.h"
#include "perception/perception_exports.h"
#include "perception_input_driver.h"
#include "plugin_fixture.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/pose.h"

namespace {

using export_signatures::TryGetPose;
using export_signatures::TryGetTaggedPose;
using simdevice::vendor::FrameUid;
using veyrahost::Pose;

// The pose's seven floats in record order: position, then rotation.
std::array<float, 7> Values(const Pose& pose) {
    std::array<float, 7> values;
    // Copies the first 28 bytes, which relies on Pose beginning with seven floats without gaps.
    std::memcpy(values.data(), &pose, sizeof values);
    return values;
}

// Each test starts with the plug-in loaded and the head's frame id in m_Head. The base SetUp has
// to run before Load.
class PerceptionExportsTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        Load();
        sim_head_frame(&m_Head.first, &m_Head.second);
    }
    FrameUid m_Head{};
};

// The holder alone keeps perception running: startup is called once although two pose exports
// follow, and releasing the holder makes the one shutdown call.
TEST_F(PerceptionExportsTest, RetainedHolderKeepsPerceptionUpUntilReleased) {
    void* holder = PLUGIN_EXPORT(Veyra_RetainPerceptionStack)();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(sim_perception_running(), 1u);

    // A pose export shares the held stack: no second startup, and without a
    // snapshot it answers 0 silently.
    Pose pose{{7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(&m_Head, &pose), 0);
    EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetTaggedPose, Veyra_TryGetTaggedPose)(&m_Head, "x", &pose), 0);
    // The sevens are a marker: a query that answers 0 must leave the caller's pose untouched.
    EXPECT_EQ(Values(pose)[0], 7.0f);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), 1u);
    EXPECT_EQ(sim_call_count("MLSnapshotGetTransform"), 0u);
    EXPECT_TRUE(m_Host->TraceLines().empty());

    PLUGIN_EXPORT(Veyra_ReleasePerceptionStack)(holder);
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_call_count("MLPerceptionShutdown"), 1u);
    // Releasing null is accepted and does nothing that the test has to undo.
    PLUGIN_EXPORT(Veyra_ReleasePerceptionStack)(nullptr);
}

// With no holder, one export call both starts perception and shuts it down again. The counts add
// up over the test, so the second call, whose startup is made to fail, brings the shutdowns to 2.
TEST_F(PerceptionExportsTest, PoseExportAloneStartsAndStopsPerceptionWithinTheCall) {
    Pose pose{};
    EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(&m_Head, &pose), 0);
    EXPECT_EQ(sim_call_count("MLPerceptionStartup"), 1u);
    EXPECT_EQ(sim_call_count("MLPerceptionShutdown"), 1u);
    EXPECT_EQ(sim_perception_running(), 0u);

    sim_set_result("MLPerceptionStartup", 7);
    EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(&m_Head, &pose), 0);
    EXPECT_EQ(sim_call_count("MLPerceptionShutdown"), 2u);  // also after the failed startup
}

TEST_F(PerceptionExportsTest, PoseExportsReadTheInputUpdatesSnapshot) {
    const FrameUid marker{0x1234, 0x5678};
    const FrameUid origin{0x1234, 0x0};
    // Device order is rotation x, y, z, w and then position, the reverse of the record's order.
    const float markerTransform[7] = {0.1f, 0.2f, 0.3f, 0.9f, 1.0f, 2.0f, 3.0f};
    const float zeros[7] = {};
    sim_set_frame_transform(marker.first, marker.second, markerTransform);
    sim_set_frame_transform(origin.first, origin.second, zeros);
    const InputDriver input(*m_Host);
    ASSERT_TRUE(input.Started());
    input.Update();
    // Drops whatever was traced while starting up, so that the single line expected further down
    // can only come from the lookups.
    m_Host->ClearRecords();

    const auto tryGetPose = PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose);
    Pose pose{};
    ASSERT_EQ(tryGetPose(&marker, &pose), 1);
    // The position comes first with z negated, so 1, 2, 3 becomes 1, 2, -3. The rotation 0.1, 0.2,
    // 0.3, 0.9 follows with z and w negated.
    const float expected[7] = {1.0f, 2.0f, -3.0f, 0.1f, 0.2f, -0.3f, -0.9f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Values(pose)[i], expected[i]) << i;
    ASSERT_EQ(tryGetPose(&origin, &pose), 1);
    // EXPECT_EQ would take 0.0 and -0.0 as equal, so the sign bits of position z and rotation z
    // and w are read directly.
    EXPECT_TRUE(std::signbit(Values(pose)[2]) && std::signbit(Values(pose)[5]) &&
                std::signbit(Values(pose)[6]));  // 0.0 negated is -0.0

    // A frame the snapshot lacks: one level-0 line, tagged "none".
    const FrameUid unknown{9, 9};
    Pose untouched{{7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(tryGetPose(&unknown, &untouched), 0);
    EXPECT_EQ(Values(untouched)[0], 7.0f);
    const auto lines = m_Host->TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].format, "[Snapshot (%s)] Pose not found for %p ");
    // The printed pointer is not predictable, so only the start of the text is compared; rfind
    // from position 0 returns 0 just when the text begins that way.
    EXPECT_EQ(lines[0].text.rfind("[Snapshot (none)] Pose not found for ", 0), 0u);

    // The snapshot is the update's: moving the frame shows at the next update.
    const float moved[7] = {0, 0, 0, 1, 5, 5, 5};
    sim_set_frame_transform(marker.first, marker.second, moved);
    // Still answers with the old x of 1, because no update has run since the frame moved; after
    // the next update it is 5.
    ASSERT_EQ(tryGetPose(&marker, &pose), 1);
    EXPECT_EQ(Values(pose)[0], 1.0f);
    input.Update();
    ASSERT_EQ(tryGetPose(&marker, &pose), 1);
    EXPECT_EQ(Values(pose)[0], 5.0f);
}

// Two handles are distinct but share one head tracker. The first shutdown leaves the tracker up,
// the second takes it and perception down.
TEST_F(PerceptionExportsTest, LegacyHandleHoldsTheHeadTrackerAndPerception) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(&first), 1);
    ASSERT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(&second), 1);
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 1u);
    EXPECT_EQ(sim_head_tracker_count(), 1u);
    EXPECT_EQ(sim_perception_running(), 1u);

    // Two arguments, no output record: never a transform.
    const auto getTransform = PLUGIN_EXPORT(Veyra_LegacyGetTransform);
    EXPECT_EQ(getTransform(first, 0), 0);
    EXPECT_EQ(getTransform(first, 1), 0);
    EXPECT_EQ(getTransform(nullptr, 0), 0);
    // Both handles were live at this point, so the zeros come from the export itself and not from
    // a failed device query.
    EXPECT_EQ(sim_call_count("MLSnapshotGetTransform"), 0u);

    const auto shutdown = PLUGIN_EXPORT(Veyra_LegacyShutdown);
    EXPECT_EQ(shutdown(first), 1);
    EXPECT_EQ(sim_head_tracker_count(), 1u);
    EXPECT_EQ(shutdown(second), 1);
    EXPECT_EQ(sim_head_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    // A null handle is reported as 0, unlike a real one, which gives 1.
    EXPECT_EQ(shutdown(nullptr), 0);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(nullptr), 0);
    EXPECT_EQ(sim_call_count("MLHeadTrackingCreate"), 1u);  // nothing created for a null out
}

// A tracker that cannot be created does not fail the initialize: the caller still gets a handle,
// which must be shut down as usual, and the failure shows only as one trace line.
TEST_F(PerceptionExportsTest, LegacyInitializeSucceedsWhenTheSourceFails) {
    sim_set_result("MLHeadTrackingCreate", 4);
    void* handle = nullptr;
    ASSERT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(&handle), 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetTransform)(handle, 0), 0);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyShutdown)(handle), 1);
    const auto lines = m_Host->TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[HeadTrackingDataSource] Failed to create the headTracker!");
}

TEST_F(PerceptionExportsTest, FixedAnswers) {
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_PlatformGetAPILevel)(), 7u);

    // Starts at 99 so that the 0 below proves the export wrote to it even though it answers 0.
    uint64_t snapshot = 99;
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetSnapshot)(nullptr, &snapshot), 0);
    EXPECT_EQ(snapshot, 0u);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetSnapshot)(nullptr, nullptr), 0);

    const auto supported = PLUGIN_EXPORT(Veyra_LegacyIsGraphicsApiSupported);
    const struct {
        uint32_t renderer;
        uint8_t expected;
    } renderers[] = {{17, 1}, {8, 0}, {11, 0}, {0, 0}, {0xFFFFFFFF, 0}};
    // Of the five values tried only 17 is accepted; 0 and the largest 32-bit value cover both ends
    // of the range.
    for (const auto& r : renderers) EXPECT_EQ(supported(r.renderer), r.expected) << r.renderer;

    // The reference-count exports answer 0 for null instead of reading through it.
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_retain)(nullptr), 0);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_release)(nullptr), 0);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_retain_count)(nullptr), 0);
    EXPECT_EQ(sim_total_call_count(), 0u);  // none of these reaches the device
}

}  // namespace
