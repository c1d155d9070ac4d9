// The display provider through the built plug-in and the host simulator,
// where the host serves no OpenGL renderer: nothing is created and the
// frame loop has no frame to give.
#include "plugin_fixture.h"
#include "simdevice/graphics_control.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/display_driver.h"
#include "veyrahost/graphics_thread.h"

namespace {

using simdevice::vendor::kPlatformUnspecifiedFailure;
using veyrahost::GraphicsThreadStartRecord;

class DisplayProviderBinary : public PluginTest {
protected:
    size_t Count(const std::string& format) const {
        size_t count = 0;
        for (const veyrahost::TraceLine& line : m_Host->TraceLines())
            count += line.format == format;
        return count;
    }
};

TEST_F(DisplayProviderBinary, RendererOutsideOpenGLOrNoneFailsTheStart) {
    for (bool offerGraphics : {true, false}) {
        veyrahost::HostConfig config;
        config.renderer = 4;
        config.graphics = offerGraphics;
        Load(config);
        veyrahost::GraphicsThread thread;
        veyrahost::DisplayDriver driver(*m_Host, thread);
        std::string error;
        ASSERT_TRUE(driver.Initialize(&error)) << error;
        EXPECT_EQ(driver.StartGraphics(), 1);
        EXPECT_EQ(Count("[XR::Display] Failed to create graphics client\n"), 1u);
        EXPECT_EQ(sim_call_count("MLGraphicsCreateClientGL"), 0u);

        // Frames: no client, so no vendor frame and no pass; not an error.
        const veyrahost::DisplayFrameReport report = driver.RunFrame(true);
        EXPECT_EQ(report.prepareStatus, 0);
        EXPECT_EQ(report.renderPasses, 0u);
        EXPECT_EQ(report.submitStatus, 0);
        EXPECT_EQ(driver.StopGraphics(), 0);
        driver.Shutdown();
        sim_reset();
    }
}

TEST_F(DisplayProviderBinary, StartRecordAndFailedRenderTargets) {
    Load();
    veyrahost::GraphicsThread thread;
    veyrahost::DisplayDriver driver(*m_Host, thread);
    std::string error;
    ASSERT_TRUE(driver.Initialize(&error)) << error;
    sim_set_result("MLGraphicsGetRenderTargets", kPlatformUnspecifiedFailure);
    GraphicsThreadStartRecord record{7, 7, 7, 7};
    EXPECT_EQ(driver.StartGraphics(&record), 1);
    EXPECT_EQ(record.singlePassUnavailable, 0);
    EXPECT_EQ(record.byte1, 1);
    EXPECT_EQ(record.byte2, 0);
    EXPECT_EQ(Count("[XR::Display] Failed to retrieve render targets\n"), 1u);
    SimGraphicsStats stats{};
    sim_graphics_stats(&stats);
    EXPECT_EQ(stats.liveClients, 0u);  // released again

    sim_clear_result("MLGraphicsGetRenderTargets");
    sim_set_result("MLGraphicsGetClipExtentsEx", kPlatformUnspecifiedFailure);
    EXPECT_EQ(driver.StartGraphics(&record), 1);
    EXPECT_EQ(Count("[XR::Display] Failed to retrieve clip extents\n"), 1u);
    // The textures made before were given back with the client.
    EXPECT_EQ(m_Host->EntryCalls("CreateTexture"), m_Host->EntryCalls("DestroyTexture"));

    sim_clear_result("MLGraphicsGetClipExtentsEx");
    sim_set_result("MLGraphicsSetFrameTimingHint", kPlatformUnspecifiedFailure);
    EXPECT_EQ(driver.StartGraphics(&record), 1);
    EXPECT_EQ(Count("[XR::Display] Failed to set initial timing hint\n"), 1u);
    sim_graphics_stats(&stats);
    EXPECT_EQ(stats.liveClients, 1u);  // the client stays created
    driver.Shutdown();                 // without a graphics-thread stop: Shutdown releases it
    sim_graphics_stats(&stats);
    EXPECT_EQ(stats.liveClients, 0u);
}

}  // namespace
