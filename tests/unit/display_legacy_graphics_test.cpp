// The legacy frame-by-frame graphics exports over the simulated device.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "display/display_exports.h"
#include "display/graphics_records.h"
#include "display/legacy_graphics_records.h"
#include "display_fake_host.h"
#include "simdevice/control.h"
#include "simdevice/graphics_control.h"
#include "simdevice/perception_control.h"

namespace {

// Drives the exported legacy graphics functions over the simulated device and a fake host. The
// fixture initialises a context for each test and shuts it down afterwards; in between, tests
// acquire a frame, end its eyes and release it, or query extents, metrics and render information.
// Frame values and clip limits end up in the shared render parameters, which the helper here reads
// back by name. The last group works without the fixture, because it has to make initialisation
// itself fail.
float Parameter(const char* name) {
    // NaN equals nothing, not even itself, so a parameter that was not written fails every
    // equality check, including one between two parameters.
    float value = std::numeric_limits<float>::quiet_NaN();
    Veyra_RenderingTryGetParameter(name, &value);
    return value;
}

class DisplayLegacyGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        ASSERT_EQ(Veyra_LegacyGraphicsInitialize(&m_Context), 1);
        ASSERT_NE(m_Context, nullptr);
    }
    void TearDown() override {
        // Also checks that the context is still valid after whatever the test did to it.
        EXPECT_EQ(Veyra_LegacyGraphicsShutdown(m_Context), 1);
        sim_reset();
    }

    SavedRenderParameters m_SavedParameters;
    DisplayFakeHost m_Host;
    void* m_Context = nullptr;
    LegacyFrameInfo m_Info{};
};

TEST_F(DisplayLegacyGraphics, FrameCycleSignalsOnlyAndFillsTheCameras) {
    // In order: far clip, focus distance, near clip and camera scale. The near value of 0.1 is the
    // one that does not arrive unchanged.
    const float values[4] = {20.0f, 1.5f, 0.1f, 2.0f};
    ASSERT_EQ(Veyra_LegacyGraphicsAcquireFrame(m_Context, values, &m_Info), 1);
    EXPECT_EQ(Parameter("FarClipDistance"), 20.0f);
    EXPECT_EQ(Parameter("FocusDistance"), 1.5f);
    EXPECT_EQ(Parameter("CameraScale"), 2.0f);
    // The frame request clamps near to the device's limit written at start
    // of the render information, here still the default minimum.
    EXPECT_EQ(Parameter("NearClipDistance"), Parameter("MinNearClipDistance"));

    SimGraphicsFrame frame{};
    sim_graphics_last_frame(&frame);
    EXPECT_EQ(m_Info.acquired, 1);
    EXPECT_EQ(m_Info.cameraCount, 2u);
    EXPECT_EQ(m_Info.colorTexture, frame.colorTexture);
    // The second texture of the legacy record is the frame's depth texture.
    EXPECT_EQ(m_Info.secondTexture, frame.depthTexture);
    EXPECT_EQ(m_Info.cameras[1].cameraId, 1u);
    EXPECT_LT(m_Info.cameras[0].position[0], m_Info.cameras[1].position[0]);

    EXPECT_EQ(Veyra_LegacyGraphicsEndEye(m_Context, 0), 1);
    EXPECT_EQ(Veyra_LegacyGraphicsEndEye(m_Context, 1), 1);
    ASSERT_EQ(Veyra_LegacyGraphicsReleaseFrame(m_Context, &m_Info), 1);
    // The frame is read again because the earlier copy predates the signals and the end.
    sim_graphics_last_frame(&frame);
    EXPECT_EQ(frame.signalled[0] + frame.signalled[1], 2);
    EXPECT_EQ(frame.ended, 1);
    // A successful release zeroes the caller's whole record, not just its acquired flag.
    const LegacyFrameInfo zero{};
    EXPECT_EQ(std::memcmp(&m_Info, &zero, sizeof zero), 0);

    // Released: no frame to end or release.
    m_Info.cameraCount = 9;
    EXPECT_EQ(Veyra_LegacyGraphicsEndEye(m_Context, 0), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsReleaseFrame(m_Context, &m_Info), 0);
    // The 9 is a marker: a refused release must leave the caller's record as it was.
    EXPECT_EQ(m_Info.cameraCount, 9u);
}

TEST_F(DisplayLegacyGraphics, FrameValuesAreTakenOnlyWhenGivenAndEnabled) {
    Veyra_RenderingSetParameter("FarClipDistance", 7.0f);
    // With no values given, the 7 set just before survives the acquire.
    ASSERT_EQ(Veyra_LegacyGraphicsAcquireFrame(m_Context, nullptr, &m_Info), 1);
    EXPECT_EQ(Parameter("FarClipDistance"), 7.0f);
    Veyra_RenderingSetParameter("UseLegacyFrameParameters", 0.0f);
    const float values[4] = {20.0f, 1.5f, 0.1f, 2.0f};
    // Values are given this time, but the parameter switched off above makes the acquire ignore
    // them: far clip stays 7 instead of 20 and camera scale 1 instead of 2.
    ASSERT_EQ(Veyra_LegacyGraphicsAcquireFrame(m_Context, values, &m_Info), 1);
    EXPECT_EQ(Parameter("FarClipDistance"), 7.0f);
    EXPECT_EQ(Parameter("CameraScale"), 1.0f);
}

TEST_F(DisplayLegacyGraphics, FailedAcquireLogsTheResultName) {
    sim_set_result("MLGraphicsBeginFrameEx", kPlatformInvalidParam);
    // Set beforehand so that the 0 below proves the failed acquire wrote to the record.
    m_Info.acquired = 1;
    EXPECT_EQ(Veyra_LegacyGraphicsAcquireFrame(m_Context, nullptr, &m_Info), 0);
    EXPECT_EQ(m_Info.acquired, 0);
    const auto lines = m_Host.Trace().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, 2);
    // The result is logged by its name, not its number.
    EXPECT_EQ(lines.back().text, "[MagicLeap] begin_frame() retured: InvalidParam\n");
}

TEST_F(DisplayLegacyGraphics, ExtentsMetricsAndRenderInformation) {
    sim_graphics_set_clip_limits(0.25f, 40.0f);
    LegacyRenderInfo render{};
    ASSERT_EQ(Veyra_LegacyGraphicsGetRenderInformation(m_Context, &render), 1);
    EXPECT_EQ(render.minNearClip, 0.25f);
    EXPECT_EQ(render.maxFarClip, 40.0f);
    EXPECT_EQ(render.targetCount, 3u);
    EXPECT_EQ(render.width, 64u);
    EXPECT_EQ(render.height, 64u);
    EXPECT_EQ(render.layout, 1u);
    // The query also stores the limits as render parameters, and the minimum stored here is the
    // one that near clip requests are clamped to.
    EXPECT_EQ(Parameter("MinNearClipDistance"), 0.25f);
    EXPECT_EQ(Parameter("MaxFarClipDistance"), 40.0f);

    // Rotation x, y, z, w comes first, then the position.
    const float head[7] = {0.1f, 0.2f, 0.3f, 0.9f, 1.0f, 2.0f, 3.0f};
    sim_set_head_transform(head);
    LegacyCullingExtents extents{};
    ASSERT_EQ(Veyra_LegacyGraphicsGetCullingExtents(m_Context, &extents), 1);
    EXPECT_EQ(extents.count, 2u);
    // Position z turns from 3 to -3, and rotation z and w from 0.3 and 0.9 to -0.3 and -0.9.
    // Negating z and w describes the same rotation as negating x and y, which is what mirroring
    // the z axis does to a quaternion.
    EXPECT_EQ(extents.combined.position[2], -3.0f);
    EXPECT_EQ(extents.combined.rotation[2], -0.3f);
    EXPECT_EQ(extents.combined.rotation[3], -0.9f);
    EXPECT_EQ(extents.cameras[1].cameraId, 1u);
    // In a column-major perspective matrix this element is the -1 that copies -z into w.
    EXPECT_EQ(extents.combined.projection[11], -1.0f);
    sim_set_head_transform(nullptr);

    PerformanceInfo metrics{};
    EXPECT_EQ(Veyra_LegacyGraphicsGetPerformanceMetrics(m_Context, &metrics), 1);
    sim_set_result("MLGraphicsGetClientPerformanceInfo", kPlatformUnspecifiedFailure);
    // Filled with non-zero bytes so that the zeros below can only come from the failed call.
    std::memset(&metrics, 0xFF, sizeof metrics);
    EXPECT_EQ(Veyra_LegacyGraphicsGetPerformanceMetrics(m_Context, &metrics), 0);
    const PerformanceInfo zero{};
    EXPECT_EQ(std::memcmp(&metrics, &zero, sizeof zero), 0);
}

TEST(DisplayLegacyGraphicsRefusals, NullPointersAndFailedInitialisation) {
    sim_reset();
    DisplayFakeHost host;
    LegacyFrameInfo info{};
    EXPECT_EQ(Veyra_LegacyGraphicsInitialize(nullptr), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsShutdown(nullptr), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsAcquireFrame(nullptr, nullptr, &info), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsEndEye(nullptr, 0), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsReleaseFrame(nullptr, &info), 0);
    // Here info is merely some non-null output of another type, so the null context has to be
    // refused before anything is written through it.
    EXPECT_EQ(Veyra_LegacyGraphicsGetCullingExtents(nullptr, &info), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsGetPerformanceMetrics(nullptr, &info), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsGetRenderInformation(nullptr, &info), 0);
    // The layout needs no context, so it is available even before initialisation.
    EXPECT_EQ(Veyra_LegacyGraphicsGetTextureLayout(), 1u);

    // Starts non-null to show that a failed initialisation resets the caller's pointer.
    void* context = &info;
    host.renderer = 4;  // not OpenGL
    EXPECT_EQ(Veyra_LegacyGraphicsInitialize(&context), 0);
    EXPECT_EQ(context, nullptr);
    host.renderer = 17;
    // Fails at a later step than the renderer check, once a client already exists.
    sim_set_result("MLGraphicsGetRenderTargets", kPlatformUnspecifiedFailure);
    EXPECT_EQ(Veyra_LegacyGraphicsInitialize(&context), 0);
    EXPECT_EQ(context, nullptr);
    // The client made before the failure is given back.
    EXPECT_EQ(sim_call_count("MLGraphicsDestroyClient"), 1u);

    // The forced result stays in force until cleared and would make this initialisation fail too.
    sim_clear_result("MLGraphicsGetRenderTargets");
    ASSERT_EQ(Veyra_LegacyGraphicsInitialize(&context), 1);
    // The context is valid now, so these refusals come from the null output alone.
    EXPECT_EQ(Veyra_LegacyGraphicsAcquireFrame(context, nullptr, nullptr), 0);
    EXPECT_EQ(Veyra_LegacyGraphicsGetCullingExtents(context, nullptr), 0);
    // No fixture does this here, so the test shuts down its own context and resets the simulator.
    EXPECT_EQ(Veyra_LegacyGraphicsShutdown(context), 1);
    sim_reset();
}

}  // namespace
