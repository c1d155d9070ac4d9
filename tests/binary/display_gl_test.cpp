// The display provider on a real GL context (Mesa, headless): the host
// renders each eye's pattern, and the vendor's layered buffer of the frame
// must then hold eye 0 in layer 0 and eye 1 in layer 1, whether the host drew
// there itself (single pass) or the plug-in blitted its eye textures (two
// passes). Skipped where no GL context can be made.
#include <cstring>

#include "plugin_fixture.h"
#include "simdevice/graphics_control.h"
#include "veyrahost/display_driver.h"
#include "veyrahost/graphics_thread.h"

namespace {

veyrahost::GraphicsThread& SharedGraphicsThread() {
    static veyrahost::GraphicsThread thread;
    return thread;
}

class DisplayGL : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        if (!SharedGraphicsThread().HasContext()) {
            GTEST_SKIP() << "no GL context: " << SharedGraphicsThread().ContextError();
        }
        sim_graphics_set_target_size(kWidth, kHeight);
        Load();
        m_Driver = std::make_unique<veyrahost::DisplayDriver>(*m_Host, SharedGraphicsThread());
        std::string error;
        ASSERT_TRUE(m_Driver->Initialize(&error)) << error;
        ASSERT_EQ(m_Driver->StartGraphics(), 0);
    }
    void TearDown() override {
        if (!m_Driver) return;
        EXPECT_EQ(m_Driver->StopGraphics(), 0);
        m_Driver->Shutdown();
        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        EXPECT_EQ(stats.liveClients, 0u);
    }

    void RunFrames(bool singlePass, int count) {
        for (int i = 0; i < count; ++i) {
            const veyrahost::DisplayFrameReport report = m_Driver->RunFrame(singlePass);
            ASSERT_EQ(report.prepareStatus, 0);
            ASSERT_EQ(report.submitStatus, 0);
            ASSERT_EQ(report.renderPasses, singlePass ? 1u : 2u);
            ASSERT_EQ(report.eyesRendered, 2u);
            sim_advance_time(16666667);
        }
    }

    // Both layers of the last frame's vendor buffer against the patterns of
    // the last frame drawn: marker in the lower-left quarter, base elsewhere.
    void ExpectLastFrameInVendorLayers() {
        SimGraphicsFrame frame{};
        sim_graphics_last_frame(&frame);
        ASSERT_EQ(frame.glTextures, 1);
        EXPECT_EQ(frame.signalled[0], 1);
        EXPECT_EQ(frame.signalled[1], 1);
        EXPECT_EQ(frame.ended, 1);
        for (uint32_t eye = 0; eye < 2; ++eye) {
            const std::vector<uint8_t> pixels =
                m_Driver->ReadTexture(static_cast<uint32_t>(frame.colorTexture),
                                      static_cast<int32_t>(eye), kWidth, kHeight);
            ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight * 4);
            const veyrahost::EyePattern pattern =
                veyrahost::PatternFor(m_Driver->FramesRun() - 1, eye);
            const auto at = [&](uint32_t x, uint32_t y) {
                return &pixels[(size_t{y} * kWidth + x) * 4];
            };
            const struct {
                uint32_t x, y;
                const uint8_t* expected;
            } probes[] = {
                {0, 0, pattern.marker},
                {kWidth / 2 - 1, kHeight / 2 - 1, pattern.marker},
                {kWidth / 2, kHeight / 2 - 1, pattern.base},
                {kWidth / 2 - 1, kHeight / 2, pattern.base},
                {kWidth - 1, kHeight - 1, pattern.base},
            };
            for (const auto& probe : probes) {
                EXPECT_EQ(std::memcmp(at(probe.x, probe.y), probe.expected, 4), 0)
                    << "eye " << eye << " at " << probe.x << "," << probe.y << ": "
                    << int(at(probe.x, probe.y)[0]) << " " << int(at(probe.x, probe.y)[1]) << " "
                    << int(at(probe.x, probe.y)[2]);
            }
        }
    }

    static constexpr uint32_t kWidth = 48;
    static constexpr uint32_t kHeight = 32;
    std::unique_ptr<veyrahost::DisplayDriver> m_Driver;
};

TEST_F(DisplayGL, SinglePassDrawsStraightIntoTheVendorLayers) {
    RunFrames(true, 4);
    ExpectLastFrameInVendorLayers();
}

TEST_F(DisplayGL, TwoPassBlitsEachEyeIntoItsLayer) {
    RunFrames(true, 2);
    RunFrames(false, 5);  // the three vendor buffers all come round again
    ExpectLastFrameInVendorLayers();
    for (const veyrahost::TraceLine& line : m_Host->TraceLines()) {
        EXPECT_NE(line.level, 0) << line.text;  // no blit or framebuffer failure
    }
    SimGraphicsStats stats{};
    sim_graphics_stats(&stats);
    EXPECT_EQ(stats.framesEnded, 7u);
    EXPECT_EQ(stats.syncsSignalled, 14u);
    EXPECT_EQ(stats.invalidSignals, 0u);
}

}  // namespace
