// The display provider's graphics-thread frame loop over the simulated
// device, without a GL context: single pass works, two-pass blits refuse.
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "display/clip_geometry.h"
#include "display/display_exports.h"
#include "display/display_lifecycle.h"
#include "display/display_provider.h"
#include "display/graphics_records.h"
#include "display_fake_host.h"
#include "perception/pose_math.h"
#include "simdevice/control.h"
#include "simdevice/fault_control.h"
#include "simdevice/graphics_control.h"
#include "simdevice/perception_control.h"
#include "support/allocation_counter.h"

using namespace veyra::display;
using namespace veyra::perception;
using namespace veyra;

namespace {

constexpr uint64_t kHandle = 0x5150;
const char* const kBlitFailed =
    "[XR::Display] graphics::end_eye failed to blit to the ml eye texture\n";

float Parameter(const char* name) {
    float value = std::numeric_limits<float>::quiet_NaN();
    Veyra_RenderingTryGetParameter(name, &value);
    return value;
}

// GL entry points that accept everything and report complete framebuffers.
void NoGL() {}
uint32_t CompleteFramebuffer(uint32_t) { return kGLFramebufferComplete; }
void* AcceptingGL(const char* name) {
    if (std::string_view(name) == "glCheckFramebufferStatus") {
        return reinterpret_cast<void*>(CompleteFramebuffer);
    }
    return reinterpret_cast<void*>(NoGL);  // called with arguments it ignores
}
int g_FakeContext;
void* FakeCurrentContext() { return &g_FakeContext; }

class DisplayFrameLoop : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    void TearDown() override {
        display::Shutdown(kHandle, m_Host.Display());
        sim_reset();
    }

    // Initialize, then the graphics thread's start.
    void Start() {
        ASSERT_EQ(display::Initialize(kHandle, m_Host.Display()), 0);
        ASSERT_EQ(m_Host.registered.size(), 1u);
        m_Record = m_Host.registered[0];
        ASSERT_EQ(m_Record->StartOnGraphicsThread(kHandle, m_Record->userData, &m_Start), 0);
    }
    int32_t Prepare() {
        return m_Record->PrepareNextFrame(kHandle, m_Record->userData, &m_Hints, &m_Next);
    }
    int32_t Submit() { return m_Record->SubmitFrame(kHandle, m_Record->userData); }
    void RequestSinglePass(bool singlePass) {
        m_Hints.singlePass = singlePass ? 1 : 0;
        m_Hints.changes = kSinglePassChanged;
    }
    static SimGraphicsStats Stats() {
        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        return stats;
    }
    static SimGraphicsFrame LastFrame() {
        SimGraphicsFrame frame{};
        sim_graphics_last_frame(&frame);
        return frame;
    }
    // The host texture registered for a vendor colour handle.
    uint32_t HostIdOf(uint64_t color) const {
        for (const auto& [id, desc] : m_Host.textures) {
            if (desc.color == color && desc.arrayLength == 2) return id;
        }
        return 0;
    }

    SavedRenderParameters m_SavedParameters;
    DisplayFakeHost m_Host;
    GraphicsThreadProvider* m_Record = nullptr;
    GraphicsThreadStartRecord m_Start{9, 9, 9, 9};
    FrameHints m_Hints{};
    NextFrameDesc m_Next{};
};

TEST_F(DisplayFrameLoop, StartRegistersTexturesLimitsAndHint) {
    Start();
    EXPECT_EQ(m_Start.singlePassUnavailable, 0);
    EXPECT_EQ(m_Start.byte1, 1);
    EXPECT_EQ(m_Start.byte2, 0);
    ASSERT_EQ(m_Host.created.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(m_Host.created[i].color, 0u);
        EXPECT_NE(m_Host.created[i].depth, 0u);
        EXPECT_EQ(m_Host.created[i].arrayLength, 2u);
        EXPECT_EQ(m_Host.created[i].flags, 0x14u);
        EXPECT_EQ(m_Host.created[i].width, 64u);
    }
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(m_Host.created[i].color, 0u);
        EXPECT_EQ(m_Host.created[i].depthFormat, 3u);
        EXPECT_EQ(m_Host.created[i].arrayLength, 0u);
        EXPECT_EQ(m_Host.created[i].flags, 4u);
        EXPECT_EQ(m_Host.created[i].height, 64u);
    }
    EXPECT_EQ(Parameter("MinNearClipDistance"), 0.2f);
    EXPECT_EQ(Parameter("MaxFarClipDistance"), 100.0f);
    EXPECT_EQ(Stats().timingHintCalls, 1u);
    EXPECT_EQ(Stats().lastTimingHint, 2u);
    // No GL context here: the blitter says so once, at creation.
    EXPECT_EQ(m_Host.Trace().Count("[ML] no current GL context: eye texture blits are disabled\n"),
              1u);

    ASSERT_EQ(m_Record->StopOnGraphicsThread(kHandle, m_Record->userData), 0);
    EXPECT_EQ(sim_call_count("MLGraphicsDestroyClient"), 1u);
    EXPECT_EQ(m_Host.destroyed.size(), 5u);
    EXPECT_EQ(Stats().liveClients, 0u);
}

// An unexpected depth precision is logged and the start goes on; a refused
// texture stops it with the client still created, as a refused timing hint
// does.
TEST_F(DisplayFrameLoop, StartPastDepthPrecisionAndStoppedByTextures) {
    Veyra_RenderingSetDepthPrecision(2);
    Start();
    Veyra_RenderingSetDepthPrecision(0);
    EXPECT_EQ(m_Host.Trace().Lines().front().text,
              "[XR::Display] unexpected depth precision index: 2\n");
    ASSERT_EQ(m_Record->StopOnGraphicsThread(kHandle, m_Record->userData), 0);

    m_Host.createStatus = 1;
    m_Host.Trace().Clear();
    EXPECT_EQ(m_Record->StartOnGraphicsThread(kHandle, m_Record->userData, &m_Start), 1);
    const auto lines = m_Host.Trace().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "[XR::Display] failed to setup render targets\n");
    EXPECT_EQ(lines.back().level, 0);
    EXPECT_EQ(Stats().liveClients, 1u);
    EXPECT_EQ(sim_call_count("MLGraphicsGetClipExtentsEx"), 1u);  // the first start's only
}

TEST_F(DisplayFrameLoop, ClipDefaultsAndDeviceClampsAreWrittenBack) {
    sim_graphics_set_clip_limits(0.5f, 8.0f);
    Start();
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Parameter("NearClipDistance"), 0.5f);
    EXPECT_EQ(Parameter("FarClipDistance"), 8.0f);
    const float* m = m_Next.cullingPasses[0].projection.matrix;
    EXPECT_FLOAT_EQ(m[10], 8.5f / -7.5f);
    EXPECT_EQ(m[11], -1.0f);
    EXPECT_FLOAT_EQ(m[14], 8.0f / -7.5f);
    EXPECT_EQ(m[15], 0.0f);
    FrameParameters sent{};
    sim_graphics_last_frame_parameters(&sent);
    EXPECT_EQ(sent.nearClip, 0.5f);
    EXPECT_EQ(sent.farClip, 8.0f);

    // Defaults within the limits stand.
    sim_graphics_set_clip_limits(0.1f, 100.0f);
}

TEST(DisplayClipPlanes, ThresholdDefaultsAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float nearDefault = std::bit_cast<float>(0x3EBDA130u);
    const struct {
        float nearHint, farHint, minNear, maxFar, nearClip, farClip;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 100.0f, nearDefault, 10.0f},
        {1e-7f, 1e-7f, 0.0f, 100.0f, nearDefault, 10.0f},
        {-1e-6f, 1e-6f, 0.0f, 100.0f, nearDefault, 10.0f},
        {2e-6f, 2e-6f, 0.0f, 100.0f, 2e-6f, 2e-6f},
        {0.0f, 0.0f, 0.5f, 8.0f, 0.5f, 8.0f},
        {1.0f, 50.0f, 0.5f, 100.0f, 1.0f, 50.0f},
        {0.01f, 1e-7f, 0.0f, 5.0f, 0.01f, 5.0f},  // default far 10, then clamped
    };
    for (const auto& c : cases) {
        FrameHints hints{};
        hints.nearClip = c.nearHint;
        hints.farClip = c.farHint;
        const ClipPlanes planes = ResolveClipPlanes(hints, c.minNear, c.maxFar);
        EXPECT_EQ(planes.nearClip, c.nearClip) << c.nearHint;
        EXPECT_EQ(planes.farClip, c.farClip) << c.farHint;
    }
    FrameHints hints{};
    hints.nearClip = nan;
    hints.farClip = nan;
    const ClipPlanes planes = ResolveClipPlanes(hints, 0.5f, 8.0f);
    EXPECT_TRUE(std::isnan(planes.nearClip));
    EXPECT_TRUE(std::isnan(planes.farClip));
}

TEST_F(DisplayFrameLoop, FirstFrameIsSinglePassAndOnlySignals) {
    Start();
    m_Hints.rectangle[0] = 0.25f;
    m_Hints.rectangle[3] = 0.75f;
    m_Next.renderPasses[0].params[1].hostBytes[0] = 0xAB;
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(m_Next.renderPassCount, 1u);
    const RenderPass& pass = m_Next.renderPasses[0];
    EXPECT_EQ(pass.paramsCount, 2u);
    EXPECT_EQ(pass.cullingPassIndex, 0u);
    EXPECT_EQ(pass.textureId, HostIdOf(LastFrame().colorTexture));
    EXPECT_NE(pass.textureId, 0u);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(pass.params[j].textureArraySlice, j);
        EXPECT_EQ(pass.params[j].rectangle[0], 0.25f);
        EXPECT_EQ(pass.params[j].rectangle[3], 0.75f);
        EXPECT_EQ(pass.params[j].projection.kind, 1u);
    }
    EXPECT_EQ(pass.params[1].hostBytes[0], 0xAB);

    ASSERT_EQ(Submit(), 0);
    const SimGraphicsFrame frame = LastFrame();
    EXPECT_EQ(frame.signalled[0], 1);
    EXPECT_EQ(frame.signalled[1], 1);
    EXPECT_EQ(frame.ended, 1);
    EXPECT_EQ(m_Host.Trace().Count(kBlitFailed), 0u);

    // The next frame comes from the next vendor buffer.
    const uint32_t firstTexture = pass.textureId;
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPasses[0].textureId, HostIdOf(LastFrame().colorTexture));
    EXPECT_NE(m_Next.renderPasses[0].textureId, firstTexture);
}

TEST_F(DisplayFrameLoop, SwitchToTwoPassesWithoutContextRefusesTheBlit) {
    Start();
    RequestSinglePass(false);
    m_Hints.changes |= kRectangleChanged;
    m_Hints.rectangle[2] = 0.5f;
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(Parameter("SurfaceScale"), 0.5f);
    ASSERT_EQ(m_Next.renderPassCount, 2u);
    for (uint32_t p = 0; p < 2; ++p) {
        const RenderPass& pass = m_Next.renderPasses[p];
        EXPECT_EQ(pass.paramsCount, 1u);
        EXPECT_EQ(pass.params[0].textureArraySlice, 0u);
        const HostTextureDesc& eyeTexture = m_Host.textures.at(pass.textureId);
        EXPECT_EQ(eyeTexture.flags, 4u);
        EXPECT_EQ(eyeTexture.depthFormat, 3u);
    }
    EXPECT_NE(m_Next.renderPasses[0].textureId, m_Next.renderPasses[1].textureId);

    // The mode stays without further change bits.
    m_Hints.changes = 0;
    ASSERT_EQ(Submit(), 0);
    EXPECT_EQ(m_Host.Trace().Count(kBlitFailed), 2u);
    EXPECT_EQ(Stats().syncsSignalled, 0u);
    EXPECT_EQ(LastFrame().ended, 1);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPassCount, 2u);

    RequestSinglePass(true);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPassCount, 1u);
}

TEST_F(DisplayFrameLoop, EyeIndexAboveOneIsRefused) {
    sim_graphics_set_camera_count(3);
    Start();
    ASSERT_EQ(Prepare(), 1);
    EXPECT_EQ(m_Host.Trace().Count("[XR::Display] invalid render param index!\n"), 1u);
    EXPECT_EQ(m_Next.renderPasses[0].paramsCount, 3u);
    EXPECT_EQ(m_Next.renderPasses[0].params[1].textureArraySlice, 1u);
}

// A vendor count above the record's two cameras: the submit ends eyes 0 and
// 1 and the frame, in either mode, and signals nothing that is not there.
TEST_F(DisplayFrameLoop, CameraCountAboveTwoEndsTwoEyes) {
    for (const uint32_t count : {3u, 1000u}) {
        for (const bool singlePass : {true, false}) {
            sim_reset();
            sim_graphics_set_camera_count(count);
            m_Host.registered.clear();
            Start();
            auto* provider = static_cast<DisplayProvider*>(m_Record->userData);
            provider->Client().m_Blitter =
                std::make_unique<EyeBlitter>(&g_FakeContext, AcceptingGL, FakeCurrentContext);
            RequestSinglePass(singlePass);
            Prepare();
            const uint64_t signals = sim_call_count("MLGraphicsSignalSyncObjectGL");
            EXPECT_EQ(Submit(), 0);
            EXPECT_EQ(sim_call_count("MLGraphicsSignalSyncObjectGL") - signals, 2u) << count;
            EXPECT_EQ(Stats().invalidSignals, 0u) << count;
            EXPECT_EQ(LastFrame().ended, 1) << count;
            display::Shutdown(kHandle, m_Host.Display());
        }
    }
}

TEST_F(DisplayFrameLoop, FailedAcquisitionRendersNothingAndSubmitIsQuiet) {
    Start();
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(Submit(), 0);
    sim_set_result("MLGraphicsBeginFrameEx", kPlatformUnspecifiedFailure);
    m_Next.renderPassCount = 7;
    m_Host.Trace().Clear();
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPassCount, 0u);
    const uint64_t endFrames = sim_call_count("MLGraphicsEndFrame");
    const uint64_t signals = sim_call_count("MLGraphicsSignalSyncObjectGL");
    EXPECT_EQ(Submit(), 0);
    EXPECT_EQ(sim_call_count("MLGraphicsEndFrame"), endFrames);
    EXPECT_EQ(sim_call_count("MLGraphicsSignalSyncObjectGL"), signals);
    EXPECT_TRUE(m_Host.Trace().Lines().empty());
}

// A frame the device hands out without one of the client's colour buffers
// (here: Ok with a frame the device never issued and no buffer) has no host
// texture to draw into: no render pass, no error, no texture id 0 for the
// host, and the held frame is still ended.
TEST_F(DisplayFrameLoop, FrameWithoutARegisteredBufferRendersNothing) {
    Start();
    sim_set_handle_fault("MLGraphicsBeginFrameEx", SIM_HANDLE_FAULT_NEVER_ISSUED);
    m_Next.renderPassCount = 7;
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPassCount, 0u);
    const uint64_t endFrames = sim_call_count("MLGraphicsEndFrame");
    Submit();  // the device refuses to end a frame it never issued
    EXPECT_EQ(sim_call_count("MLGraphicsEndFrame"), endFrames + 1);
    sim_clear_handle_fault("MLGraphicsBeginFrameEx");
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.renderPassCount, 1u);
    EXPECT_NE(m_Next.renderPasses[0].textureId, 0u);
    EXPECT_EQ(Submit(), 0);
}

TEST_F(DisplayFrameLoop, EyePosesCullingPoseAndSeparation) {
    // The head pitched 90 degrees about x (its x axis, along which the eyes
    // sit, unchanged), standing at (1, 2, 3).
    const float s = std::sqrt(0.5f);
    const float head[7] = {s, 0.0f, 0.0f, s, 1.0f, 2.0f, 3.0f};
    sim_set_head_transform(head);
    sim_graphics_set_eye_separation(0.1f);
    Start();
    ASSERT_EQ(Prepare(), 0);
    const CullingPass& culling = m_Next.cullingPasses[0];
    EXPECT_NEAR(culling.separation, 0.1f, 1e-6f);
    // The combined view sits at the head, which is the centre eye: the pose
    // comes back as the head's host pose.
    EXPECT_NEAR(culling.pose.position[0], 1.0f, 1e-5f);
    EXPECT_NEAR(culling.pose.position[1], 2.0f, 1e-5f);
    EXPECT_NEAR(culling.pose.position[2], -3.0f, 1e-5f);
    EXPECT_NEAR(culling.pose.rotation[0], s, 1e-5f);
    EXPECT_NEAR(culling.pose.rotation[3], -s, 1e-5f);
    // Each eye relative to the centre eye: half the separation along x,
    // unrotated.
    const RenderPass& pass = m_Next.renderPasses[0];
    for (uint32_t eye = 0; eye < 2; ++eye) {
        const Pose& pose = pass.params[eye].pose;
        EXPECT_NEAR(pose.position[0], eye == 0 ? -0.05f : 0.05f, 1e-5f);
        EXPECT_NEAR(pose.position[1], 0.0f, 1e-5f);
        EXPECT_NEAR(pose.position[2], 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(pose.rotation[3]), 1.0f, 1e-5f);
    }

    // A combined view turned against the centre eye: the culling rotation
    // is conj(C) ⊗ (V ⊗ C), with V first in the inner product.
    auto* provider = static_cast<DisplayProvider*>(m_Record->userData);
    ClipView& view = provider->State()->View(kCombinedView);
    const float h = std::sqrt(0.5f);
    view.pose = Pose{{0.5f, -1.0f, 2.0f}, {0.0f, 0.0f, h, h}};
    ASSERT_EQ(Submit(), 0);
    ASSERT_EQ(Prepare(), 0);
    const Pose centerHost{{1.0f, 2.0f, -3.0f}, {s, 0.0f, 0.0f, -s}};
    const Quatf c = RotationOf(centerHost);
    const Quatf expected = Multiply(Conjugate(c), Multiply(RotationOf(view.pose), c));
    const Quatf wrongOrder = Multiply(Conjugate(c), Multiply(c, RotationOf(view.pose)));
    const Pose& pose = m_Next.cullingPasses[0].pose;
    EXPECT_NEAR(pose.rotation[0], expected.x, 1e-5f);
    EXPECT_NEAR(pose.rotation[1], expected.y, 1e-5f);
    EXPECT_NEAR(pose.rotation[2], expected.z, 1e-5f);
    EXPECT_NEAR(pose.rotation[3], expected.w, 1e-5f);
    EXPECT_GT(std::fabs(expected.y - wrongOrder.y) + std::fabs(expected.x - wrongOrder.x), 0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pose.position[i], view.pose.position[i], 1e-5f);

    // Eye views that coincide along x: no separation.
    provider->State()->View(kEye0View).pose.position[0] = 0.3f;
    provider->State()->View(kEye1View).pose.position[0] = 0.3f;
    ASSERT_EQ(Submit(), 0);
    ASSERT_EQ(Prepare(), 0);
    EXPECT_EQ(m_Next.cullingPasses[0].separation, 0.0f);
    sim_set_head_transform(nullptr);
}

TEST_F(DisplayFrameLoop, CallbacksAfterShutdownFailAndInitializeReRegisters) {
    Start();
    ASSERT_EQ(display::Initialize(kHandle, m_Host.Display()), 0);
    ASSERT_EQ(m_Host.registered.size(), 2u);
    EXPECT_EQ(m_Host.registered[1], m_Record);
    EXPECT_EQ(display::Start(kHandle, m_Host.Display()), 0);
    display::Stop(kHandle, m_Host.Display());

    // The host still holds the record and the provider it was given.
    void* const provider = m_Record->userData;
    display::Shutdown(kHandle, m_Host.Display());
    EXPECT_EQ(sim_call_count("MLGraphicsDestroyClient"), 1u);
    GraphicsThreadStartRecord start{};
    EXPECT_EQ(m_Record->StartOnGraphicsThread(kHandle, provider, &start), 1);
    EXPECT_EQ(m_Record->PrepareNextFrame(kHandle, provider, &m_Hints, &m_Next), 1);
    EXPECT_EQ(m_Record->SubmitFrame(kHandle, provider), 1);
    EXPECT_EQ(m_Record->StopOnGraphicsThread(kHandle, provider), 1);
    EXPECT_EQ(m_Record->reserved, nullptr);
    EXPECT_EQ(m_Record->userData, nullptr);  // emptied, not freed

    // A later Initialize hands the same record over again, with a new provider.
    ASSERT_EQ(display::Initialize(kHandle, m_Host.Display()), 0);
    ASSERT_EQ(m_Host.registered.size(), 3u);
    EXPECT_EQ(m_Host.registered[2], m_Record);
    EXPECT_NE(m_Record->userData, nullptr);
    EXPECT_EQ(m_Record->StartOnGraphicsThread(kHandle, m_Record->userData, &start), 0);
}

// A Shutdown that comes while a graphics-thread callback runs (here from
// inside the host's texture creation) does not free the provider under it:
// the start ends on the provider it began with, which goes as it returns.
TEST_F(DisplayFrameLoop, ShutdownDuringACallbackLetsItFinish) {
    ASSERT_EQ(display::Initialize(kHandle, m_Host.Display()), 0);
    m_Record = m_Host.registered.at(0);
    m_Host.onCreateTexture = [this] { display::Shutdown(kHandle, m_Host.Display()); };
    EXPECT_EQ(m_Record->StartOnGraphicsThread(kHandle, m_Record->userData, &m_Start), 0);
    m_Host.onCreateTexture = nullptr;
    EXPECT_EQ(m_Host.created.size(), 5u);
    EXPECT_EQ(sim_call_count("MLGraphicsGetClipExtentsEx"), 1u);
    // Gone with the callback's end: its client and the host textures too.
    EXPECT_EQ(sim_call_count("MLGraphicsDestroyClient"), 1u);
    EXPECT_TRUE(m_Host.textures.empty());
    EXPECT_EQ(m_Record->userData, nullptr);
    EXPECT_EQ(Prepare(), 1);
}

// The graphics thread keeps running frames while the main thread shuts the
// display down: each frame runs on the live provider or is refused with 1,
// never on a freed one; the provider goes with whichever lets go last.
TEST_F(DisplayFrameLoop, ConcurrentShutdownWhileFramesRun) {
    Start();
    std::atomic<int> frames{0};
    std::atomic<bool> refused{false};
    std::thread graphics([&] {
        while (!refused.load()) {
            FrameHints hints{};
            NextFrameDesc next{};
            const int32_t prepared = m_Record->PrepareNextFrame(kHandle, nullptr, &hints, &next);
            const int32_t submitted = m_Record->SubmitFrame(kHandle, nullptr);
            refused.store(prepared == 1 && submitted == 1);  // no provider any more
            frames.fetch_add(1);
        }
    });
    while (frames.load() < 20 && !refused.load()) std::this_thread::yield();
    EXPECT_FALSE(refused.load());  // frames ran until Shutdown
    display::Shutdown(kHandle, m_Host.Display());
    graphics.join();
    EXPECT_EQ(sim_call_count("MLGraphicsDestroyClient"), 1u);
    EXPECT_TRUE(m_Host.textures.empty());
}

TEST_F(DisplayFrameLoop, SteadyStateFramesAllocateNothing) {
    Start();
    // Two-pass frames blit through entry points that accept every call.
    auto* provider = static_cast<DisplayProvider*>(m_Record->userData);
    provider->Client().m_Blitter =
        std::make_unique<EyeBlitter>(&g_FakeContext, AcceptingGL, FakeCurrentContext);
    for (bool singlePass : {true, false}) {
        RequestSinglePass(singlePass);
        for (int warmUp = 0; warmUp < 4; ++warmUp) {
            ASSERT_EQ(Prepare(), 0);
            ASSERT_EQ(Submit(), 0);
            m_Hints.changes = 0;
        }
        const uint64_t signalled = Stats().syncsSignalled;
        AllocationCounter counter;
        for (int frame = 0; frame < 10; ++frame) {
            Prepare();
            Submit();
        }
        EXPECT_EQ(counter.Count(), 0u) << (singlePass ? "single pass" : "two passes");
        EXPECT_EQ(Stats().syncsSignalled, signalled + 20);
    }
    EXPECT_EQ(Stats().framesEnded, 28u);
    EXPECT_TRUE(m_Host.Trace().Lines().size() <= 1u);  // the blitter's note at start only
}

}  // namespace
