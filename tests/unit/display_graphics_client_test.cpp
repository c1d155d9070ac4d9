// The graphics client's operations and messages over the simulated device.
#include <gtest/gtest.h>

#include "display/display_exports.h"
#include "display/graphics_frame_cycle.h"
#include "display_fake_host.h"
#include "simdevice/control.h"
#include "simdevice/graphics_control.h"

using namespace veyra::display;

namespace {

// Runs the graphics client operations against a simulated device and a fake host. The fixture
// resets the simulator, creates a client for renderer 17 and releases it after the test. Tests
// typically acquire a frame into m_Frame, then edit its fields, change the host's state or force a
// result code by vendor function name. They check the outcome through return values, traced
// messages, simulator call counts and the textures the host made or destroyed. The simulator sits
// behind free functions and is shared between tests, so a forced result has to be reset before it
// reaches the next one.
class DisplayGraphicsClient : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        const GraphicsClientOptions options{0, 2, 5};
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // live client.
        ASSERT_TRUE(graphics::CreateGraphicsClient(17, &options, m_Client));
    }
    void TearDown() override {
        // The release comes before the reset, while the simulator still knows the client it handed
        // out.
        graphics::ReleaseGraphicsClient(m_Client);
        sim_reset();
    }
    // Drops the result code. Tests that check the code call TryAcquireFrame themselves.
    bool Acquire() {
        PlatformResult result = kPlatformOk;
        return graphics::TryAcquireFrame(m_Client, m_Frame, result);
    }
    // Matches the unformatted message, so a placeholder such as %d stays in the argument. Checks
    // on the formatted text read Lines() instead.
    size_t Count(const char* format) { return m_Host.Trace().Count(format); }

    SavedRenderParameters m_SavedParameters;
    // Declared before the client and the frame, so it is destroyed after them.
    DisplayFakeHost m_Host;
    GraphicsClient m_Client;
    GraphicsFrame m_Frame;
};

TEST_F(DisplayGraphicsClient, EndEyeAndEndFrameRefusals) {
    const char* const kEyeClient =
        "[XR::Display] graphics::end_eye failed because the client isn't valid\n";
    const char* const kEyeFrame =
        "[XR::Display] graphics::end_eye failed because the frame isn't valid\n";
    const char* const kFrameClient =
        "[XR::Display] graphics::end_frame failed because the client isn't valid\n";
    const char* const kFrameFrame =
        "[XR::Display] graphics::end_frame failed because the frame isn't valid\n";

    GraphicsClient empty;
    // Client and frame are both invalid here, yet only the client messages appear: the frame
    // messages are counted once in total, from the second pair of calls. The client is therefore
    // checked first.
    EXPECT_FALSE(graphics::EndEye(empty, m_Frame, 0));
    EXPECT_FALSE(graphics::EndFrame(empty, m_Frame));
    EXPECT_FALSE(graphics::EndEye(m_Client, m_Frame, 0));
    EXPECT_FALSE(graphics::EndFrame(m_Client, m_Frame));
    EXPECT_EQ(Count(kEyeClient), 1u);
    EXPECT_EQ(Count(kFrameClient), 1u);
    EXPECT_EQ(Count(kEyeFrame), 1u);
    EXPECT_EQ(Count(kFrameFrame), 1u);

    ASSERT_TRUE(Acquire());
    // Under the OpenGL renderers 17 and 8, pass modes 0 and 3 are refused for the mode. The last
    // two rows use mode 1 with renderers outside OpenGL, so there the renderer decides the
    // message.
    const struct {
        uint32_t renderer;
        uint32_t passMode;
        const char* message;
    } cases[] = {
        {17, 0, "unexpected number of render passes!\n"},
        {8, 3, "unexpected number of render passes!\n"},
        {21, 1, "TODO :: Implement SignalSyncObject for Vulkan!\n"},
        {4, 1, "Graphics API %d is not natively implemented for MagicLeap!\n"},
    };
    for (const auto& c : cases) {
        // Two rows share one message, so without clearing the second would count 2.
        m_Host.Trace().Clear();
        // The client was created for renderer 17 and is not recreated, so EndEye has to follow the
        // host's current renderer for the later messages to appear.
        m_Host.renderer = c.renderer;
        m_Frame.m_PassMode = c.passMode;
        EXPECT_FALSE(graphics::EndEye(m_Client, m_Frame, 0)) << c.message;
        EXPECT_EQ(Count(c.message), 1u) << c.message;
    }
    // Count only sees the format, so this checks that the renderer number, 4 in the last row, is
    // really filled in.
    EXPECT_EQ(m_Host.Trace().Lines().back().text,
              "Graphics API 4 is not natively implemented for MagicLeap!\n");
    EXPECT_EQ(sim_call_count("MLGraphicsSignalSyncObjectGL"), 0u);
}

TEST_F(DisplayGraphicsClient, EndEyeOfAMissingCameraSignalsTheInvalidHandle) {
    // Set before the frame is acquired, so that the frame holds a camera for eye 0 only.
    sim_graphics_set_camera_count(1);
    ASSERT_TRUE(Acquire());
    m_Frame.m_PassMode = kPassModeSignalOnly;
    EXPECT_TRUE(graphics::EndEye(m_Client, m_Frame, 0));
    EXPECT_FALSE(graphics::EndEye(m_Client, m_Frame, 1));  // the simulator refuses the handle
    SimGraphicsStats stats{};
    sim_graphics_stats(&stats);
    // Both calls reached the simulator: eye 0 gave the valid signal, eye 1 the invalid one. EndEye
    // does not stop at a missing camera but returns the simulator's refusal.
    EXPECT_EQ(stats.syncsSignalled, 1u);
    EXPECT_EQ(stats.invalidSignals, 1u);
}

TEST_F(DisplayGraphicsClient, EndFrameFailureStillClearsTheFrame) {
    ASSERT_TRUE(Acquire());
    sim_set_result("MLGraphicsEndFrame", kPlatformUnspecifiedFailure);
    EXPECT_FALSE(graphics::EndFrame(m_Client, m_Frame));
    // The frame is cleared even though the vendor call failed, so the same frame cannot be ended
    // twice.
    EXPECT_FALSE(m_Frame.Valid());
    // Clearing leaves version 2 in the record instead of zeroing it.
    EXPECT_EQ(m_Frame.m_Info.version, 2u);
    // Refused by the frame check before the vendor call, which is why the call count below stays
    // at 1.
    EXPECT_FALSE(graphics::EndFrame(m_Client, m_Frame));
    EXPECT_EQ(Count("[XR::Display] graphics::end_frame failed because the frame isn't valid\n"),
              1u);
    EXPECT_EQ(sim_call_count("MLGraphicsEndFrame"), 1u);
}

TEST_F(DisplayGraphicsClient, FailedTimingHintLeavesTheFrameAndSkipsBegin) {
    ASSERT_TRUE(Acquire());
    const PlatformHandle held = m_Frame.m_Info.frame;
    sim_set_result("MLGraphicsSetFrameTimingHint", kPlatformInvalidParam);
    PlatformResult result = kPlatformOk;
    EXPECT_FALSE(graphics::TryAcquireFrame(m_Client, m_Frame, result));
    EXPECT_EQ(result, kPlatformInvalidParam);
    // The hint is set before anything in the frame changes, so a failure there keeps the frame
    // already held.
    EXPECT_EQ(m_Frame.m_Info.frame, held);
    // The one call comes from Acquire above; the failed attempt never got as far as beginning a
    // frame.
    EXPECT_EQ(sim_call_count("MLGraphicsBeginFrameEx"), 1u);
    EXPECT_EQ(Count("[graphics::ml::TryAquireFrame] Failed to set frame timing hint"), 1u);

    // A failed begin clears the frame.
    sim_clear_result("MLGraphicsSetFrameTimingHint");
    sim_set_result("MLGraphicsBeginFrameEx", kPlatformTimeout);
    EXPECT_FALSE(graphics::TryAcquireFrame(m_Client, m_Frame, result));
    EXPECT_EQ(result, kPlatformTimeout);
    EXPECT_FALSE(m_Frame.Valid());
    EXPECT_EQ(m_Frame.m_Owner, nullptr);
}

TEST_F(DisplayGraphicsClient, CamerasAreFoundByIdAndPassTexturesByMode) {
    ASSERT_TRUE(Acquire());
    // Puts eye 1 in slot 0 and eye 0 in slot 1, so a lookup by index instead of by camera id would
    // return the wrong camera.
    std::swap(m_Frame.m_Info.cameras[0], m_Frame.m_Info.cameras[1]);
    const Pose eye1 = graphics::EyePose(m_Frame, 1);
    EXPECT_EQ(eye1.position[0], m_Frame.m_Info.cameras[0].transform.position[0]);
    // The z position changes sign between the device's pose and the one returned.
    EXPECT_EQ(eye1.position[2], -m_Frame.m_Info.cameras[0].transform.position[2]);
    // No camera has id 5, so the pose falls back to identity: rotation w of 1 and position 0. The
    // projection below falls back to the identity matrix in the same way.
    const Pose none = graphics::EyePose(m_Frame, 5);
    EXPECT_EQ(none.rotation[3], 1.0f);
    EXPECT_EQ(none.position[0], 0.0f);
    const HostProjection identity = graphics::EyeProjection(m_Frame, 5);
    EXPECT_EQ(identity.kind, 1u);
    EXPECT_EQ(identity.matrix[0], 1.0f);
    EXPECT_EQ(identity.matrix[15], 1.0f);
    EXPECT_EQ(identity.matrix[1], 0.0f);
    EXPECT_EQ(graphics::EyeProjection(m_Frame, 0).matrix[14],
              m_Frame.m_Info.cameras[1].projection[14]);

    // An unregistered colour handle gives id 0 and is not remembered, so that
    // the release never destroys a texture 0 the host did not make.
    uint32_t id = 99;
    m_Frame.m_PassMode = kPassModeSignalOnly;
    // Taken before the lookup to show that looking up an unknown handle adds no entry to the map.
    const size_t registered = m_Client.m_Textures.m_BufferTextures.size();
    graphics::PassTextureId(m_Frame, 0, &id);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(m_Client.m_Textures.m_BufferTextures.count(m_Frame.m_Info.colorTexture), 0u);
    EXPECT_EQ(m_Client.m_Textures.m_BufferTextures.size(), registered);
    // Blit mode reads the id from the eye's own slot, not from the map of buffer textures.
    m_Client.m_Textures.m_EyeTextureIds[1] = 42;
    m_Frame.m_PassMode = kPassModeBlit;
    graphics::PassTextureId(m_Frame, 1, &id);
    EXPECT_EQ(id, 42u);
    // An unknown mode writes nothing, so id keeps the 42 from the call before.
    m_Frame.m_PassMode = 7;
    graphics::PassTextureId(m_Frame, 1, &id);
    EXPECT_EQ(id, 42u);
}

TEST_F(DisplayGraphicsClient, RendererOutsideOpenGLCreatesNothing) {
    GraphicsClient other;
    const GraphicsClientOptions options{0, 2, 5};
    EXPECT_FALSE(graphics::CreateGraphicsClient(4, &options, other));
    EXPECT_FALSE(graphics::CreateGraphicsClient(21, &options, other));
    // Still 1 after both refusals, so the renderer is checked before the vendor is asked for a
    // client.
    EXPECT_EQ(sim_call_count("MLGraphicsCreateClientGL"), 1u);  // the fixture's
    for (uint32_t renderer : {8u, 11u, 17u}) EXPECT_TRUE(graphics::IsOpenGLRenderer(renderer));
    // 9, 16 and 18 lie right beside accepted values and would expose a range check in place of
    // exact matches.
    for (uint32_t renderer : {0u, 4u, 9u, 16u, 18u, 21u, 40u})
        EXPECT_FALSE(graphics::IsOpenGLRenderer(renderer));
}

TEST_F(DisplayGraphicsClient, DepthPrecisionSelectsTheDepthFormat) {
    // Precisions 0 and 1 map to depth formats 5 and 7. Anything else, above or below, gives format
    // 0 and one message, while the colour format stays 2.
    const struct {
        int32_t precision;
        uint32_t depthFormat;
        size_t messages;
    } cases[] = {{0, 5, 0}, {1, 7, 0}, {2, 0, 1}, {-1, 0, 1}};
    for (const auto& c : cases) {
        m_Host.Trace().Clear();
        Veyra_RenderingSetDepthPrecision(c.precision);
        const GraphicsClientOptions options = graphics::ClientOptionsFromDepthPrecision();
        EXPECT_EQ(options.colorFormat, 2u);
        EXPECT_EQ(options.depthFormat, c.depthFormat);
        EXPECT_EQ(Count("[XR::Display] unexpected depth precision index: %d\n"), c.messages);
    }
    EXPECT_EQ(m_Host.Trace().Lines().back().text,
              "[XR::Display] unexpected depth precision index: -1\n");
    // The setting belongs to no client, so it is put back to 0 rather than left at -1 for later
    // tests.
    Veyra_RenderingSetDepthPrecision(0);
}

TEST_F(DisplayGraphicsClient, TexturesNeedAHostLinkAndReleaseOnlyWhenReady) {
    RenderTargetsInfo info{};
    EXPECT_FALSE(graphics::SetupRenderTextures(m_Client, &info));
    EXPECT_EQ(Count("[XR::Display] setup_render_textures failed because no XR Display provider was "
                    "detected\n"),
              1u);

    m_Client.m_HostLink = std::make_unique<HostLink>(HostLink{7, m_Host.Display()});
    m_Host.createStatus = 1;
    EXPECT_FALSE(graphics::SetupRenderTextures(m_Client, &info));
    EXPECT_FALSE(m_Client.m_Textures.m_Ready);
    // The set never became ready, so the release must not ask the host to destroy anything.
    graphics::ReleaseRenderTextures(m_Client.m_Textures);
    EXPECT_TRUE(m_Host.destroyed.empty());

    m_Host.createStatus = 0;
    // The handles are out of order on purpose: buffer order is 0x500, 0x300, 0x400, so the release
    // order checked below can only come from sorting by handle.
    info.buffers[0].color = {32, 16, 0x500, {}};
    info.buffers[1].color = {32, 16, 0x300, {}};
    info.buffers[2].color = {32, 16, 0x400, {}};
    ASSERT_TRUE(graphics::SetupRenderTextures(m_Client, &info));
    // The ids are copied now because the release empties the set.
    const uint32_t eye0 = m_Client.m_Textures.m_EyeTextureIds[0];
    const uint32_t eye1 = m_Client.m_Textures.m_EyeTextureIds[1];
    const uint32_t byHandle[3] = {m_Client.m_Textures.m_BufferTextures.at(0x300),
                                  m_Client.m_Textures.m_BufferTextures.at(0x400),
                                  m_Client.m_Textures.m_BufferTextures.at(0x500)};
    EXPECT_EQ(m_Host.textures.at(eye0).width, 32u);
    EXPECT_EQ(m_Host.textures.at(eye1).height, 16u);
    graphics::ReleaseRenderTextures(m_Client.m_Textures);
    // Eyes first, then the buffers in ascending vendor handle.
    const std::vector<uint32_t> expected{eye0, eye1, byHandle[0], byHandle[1], byHandle[2]};
    EXPECT_EQ(m_Host.destroyed, expected);
    EXPECT_FALSE(m_Client.m_Textures.m_Ready);
    EXPECT_TRUE(m_Client.m_Textures.m_BufferTextures.empty());
}

// No host texture is lost: a setup refused at any of its five creations gives
// back the ones it made, and buffers that share a colour texture give back
// the host texture the later one replaces.
TEST_F(DisplayGraphicsClient, TexturesAreGivenBackWhateverTheSetupMeets) {
    m_Client.m_HostLink = std::make_unique<HostLink>(HostLink{7, m_Host.Display()});
    RenderTargetsInfo info{};
    for (uint32_t b = 0; b < 3; ++b) info.buffers[b].color = {32, 16, 0x300 + b, {}};
    // Five creations are one for each of the two eyes and one for each of the three buffers.
    for (uint32_t refused = 1; refused <= 5; ++refused) {
        SCOPED_TRACE(refused);
        uint32_t creations = 0;
        // Refuses only the creation whose number equals refused. With refused at 3, the first two
        // succeed and the third gets status 1, so two textures have to be given back.
        m_Host.onCreateTexture = [&] { m_Host.createStatus = ++creations == refused ? 1 : 0; };
        EXPECT_FALSE(graphics::SetupRenderTextures(m_Client, &info));
        EXPECT_TRUE(m_Host.textures.empty());
        EXPECT_TRUE(m_Client.m_Textures.m_BufferTextures.empty());
        EXPECT_EQ(m_Client.m_Textures.m_EyeTextureIds[0], 0u);
        EXPECT_EQ(m_Client.m_Textures.m_EyeTextureIds[1], 0u);
        EXPECT_FALSE(m_Client.m_Textures.m_Ready);
    }
    // The callback holds a reference to creations, which ended with the loop, so it must be
    // removed before the next setup.
    m_Host.onCreateTexture = nullptr;
    m_Host.createStatus = 0;

    // All three buffers now share one handle. Five textures are made, the second and third buffers
    // each replace the one before, and three remain.
    for (uint32_t b = 0; b < 3; ++b) info.buffers[b].color.texture = 0x300;
    ASSERT_TRUE(graphics::SetupRenderTextures(m_Client, &info));
    EXPECT_EQ(m_Host.textures.size(), 3u);  // both eyes and the last buffer's
    // The id kept in the map must be the texture still alive, not one of those replaced.
    EXPECT_EQ(m_Host.textures.count(m_Client.m_Textures.m_BufferTextures.at(0x300)), 1u);
    graphics::ReleaseRenderTextures(m_Client.m_Textures);
    EXPECT_TRUE(m_Host.textures.empty());
}

// A new client starts with an empty texture set, also over one whose setup
// never became ready, and a refused creation leaves the client empty.
TEST_F(DisplayGraphicsClient, CreationStartsFromAnEmptyTextureSet) {
    const GraphicsClientOptions options{0, 2, 5};
    RenderTextureSet& set = m_Client.m_Textures;
    // The accepted creation runs first, since the forced refusal would otherwise still hold in the
    // second pass.
    for (const bool vendorRefuses : {false, true}) {
        // Leftover values in a set that is not ready. The host never made these ids, so creation
        // must drop them without destroying anything.
        set.m_EyeTextureIds[0] = 4;
        set.m_EyeTextureIds[1] = 5;
        set.m_BufferTextures[0x999] = 6;
        set.m_SubsystemHandle = 7;
        if (vendorRefuses) sim_set_result("MLGraphicsCreateClientGL", kPlatformUnspecifiedFailure);
        EXPECT_EQ(graphics::CreateGraphicsClient(17, &options, m_Client), !vendorRefuses);
        EXPECT_EQ(set.m_EyeTextureIds[0], 0u);
        EXPECT_EQ(set.m_EyeTextureIds[1], 0u);
        EXPECT_TRUE(set.m_BufferTextures.empty());
        EXPECT_EQ(set.m_SubsystemHandle, 0u);
        EXPECT_FALSE(set.m_Ready);
        // Handle, API and blitter appear together or not at all.
        EXPECT_EQ(m_Client.HasHandle(), !vendorRefuses);
        EXPECT_EQ(m_Client.m_Api != nullptr, !vendorRefuses);
        EXPECT_EQ(m_Client.m_Blitter != nullptr, !vendorRefuses);
    }
    EXPECT_TRUE(m_Host.destroyed.empty());
    SimGraphicsStats stats{};
    sim_graphics_stats(&stats);
    // The second pass gave back the first pass's client before being refused, so none is left.
    EXPECT_EQ(stats.liveClients, 0u);  // the earlier ones were given back
}

}  // namespace
