/*
 * Runs the display provider on its own graphics thread and prints what the simulated device saw.
 * RunDisplayDemo starts the driver, runs one batch of frames per render mode, saves the last
 * frame's layers as PNG files and then runs a batch in which the device refuses to begin frames.
 * RunMode reports a batch as the change in the device's running totals. The driver must be
 * initialized and its graphics started before the batches, and is stopped and shut down in the
 * reverse order.
 */
#include "demo_display.h"

#include <cstdio>

#include "output_folder.h"
#include "png_file.h"
#include "simdevice/control.h"
#include "simdevice/graphics_control.h"
#include "veyrahost/display_driver.h"
#include "veyrahost/graphics_thread.h"

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 160;
constexpr uint64_t kFrameNanoseconds = 16666667;

// Trace level 0 is the one counted as an error.
size_t ErrorLines(const veyrahost::HostSimulator& host) {
    size_t count = 0;
    for (const veyrahost::TraceLine& line : host.TraceLines()) count += line.level == 0;
    return count;
}

void RunMode(veyrahost::HostSimulator& host, veyrahost::DisplayDriver& driver, bool singlePass,
             uint32_t frames, const char* label) {
    // The device's totals and the host's trace lines carry on from earlier batches, so both are
    // noted first and subtracted at the end.
    SimGraphicsStats before{};
    sim_graphics_stats(&before);
    const size_t errorsBefore = ErrorLines(host);
    uint32_t failedPrepares = 0, failedSubmits = 0, emptyFrames = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const veyrahost::DisplayFrameReport report = driver.RunFrame(singlePass);
        failedPrepares += report.prepareStatus != 0;
        failedSubmits += report.submitStatus != 0;
        emptyFrames += report.renderPasses == 0;
        // The simulated clock moves only when told to, here by about a sixtieth of a second after
        // each frame.
        sim_advance_time(kFrameNanoseconds);
    }
    SimGraphicsStats after{};
    sim_graphics_stats(&after);
    std::printf(
        "  %-24s %u frames: begun %llu, ended %llu, eyes signalled %llu, "
        "failures: prepare %u, submit %u, frames without passes %u, error lines %zu\n",
        label, frames, static_cast<unsigned long long>(after.framesBegun - before.framesBegun),
        static_cast<unsigned long long>(after.framesEnded - before.framesEnded),
        static_cast<unsigned long long>(after.syncsSignalled - before.syncsSignalled),
        failedPrepares, failedSubmits, emptyFrames, ErrorLines(host) - errorsBefore);
}

void WriteLayers(veyrahost::DisplayDriver& driver, OutputFolder& output) {
    SimGraphicsFrame frame{};
    sim_graphics_last_frame(&frame);
    // Without GL textures there is nothing to read back, as when the thread has no context.
    if (frame.glTextures == 0) {
        std::printf("  no GL textures: no PNG written\n");
        return;
    }
    for (int32_t layer = 0; layer < 2; ++layer) {
        const std::vector<uint8_t> pixels = driver.ReadTexture(
            static_cast<uint32_t>(frame.colorTexture), layer, frame.width, frame.height);
        const std::string path = output.FileName("eye" + std::to_string(layer) + ".png");
        std::string error;
        if (WritePng(path, frame.width, frame.height, pixels, &error)) {
            output.NoteWritten(path);
            std::printf("  last frame, vendor layer %d (eye %d): %s\n", layer, layer, path.c_str());
        } else {
            // A layer that cannot be written is noted in the output folder's record, and the loop
            // still tries the other one.
            output.NoteFailure(error);
            std::printf("  last frame, vendor layer %d (eye %d): %s\n", layer, layer,
                        error.c_str());
        }
    }
}

}  // namespace

void RunDisplayDemo(veyrahost::HostSimulator& host, uint32_t frames, OutputFolder& output) {
    std::printf("display:\n");
    // Declared before the driver that uses it, so that it is destroyed after the driver on every
    // return.
    veyrahost::GraphicsThread thread;
    if (thread.HasContext()) {
        std::printf("  graphics thread: headless GL context\n");
    } else {
        std::printf("  graphics thread: no GL context (%s); two-pass blits will fail\n",
                    thread.ContextError().c_str());
    }
    // Set before the driver exists, so that its start already meets this size; the small size also
    // keeps the PNG files small.
    sim_graphics_set_target_size(kWidth, kHeight);
    veyrahost::DisplayDriver driver(host, thread);
    std::string error;
    if (!driver.Initialize(&error)) {
        std::printf("  %s\n", error.c_str());
        return;
    }
    if (driver.StartGraphics() != 0) {
        std::printf("  the graphics-thread start failed\n");
        // Initialize has succeeded by now, so the driver is shut down; StopGraphics is left out
        // because the start failed.
        driver.Shutdown();
        return;
    }
    RunMode(host, driver, true, frames, "single pass");
    RunMode(host, driver, false, frames, "two passes");
    // Reads the textures while graphics still run, and before the batch of refused frames, so the
    // pictures come from the normal batches.
    WriteLayers(driver, output);
    // The vendor refusing frames: nothing to render, and not an error.
    sim_set_result("MLGraphicsBeginFrameEx", 2);  // Timeout
    RunMode(host, driver, false, 10, "two passes, begin fails");
    // The forced result would otherwise stay in the device for whatever runs after this section.
    sim_clear_result("MLGraphicsBeginFrameEx");
    driver.StopGraphics();
    driver.Shutdown();
    SimGraphicsStats stats{};
    // Read after the shutdown, so that a client the provider failed to destroy shows up as live.
    sim_graphics_stats(&stats);
    std::printf("  graphics clients created %llu, destroyed %llu, live %u\n",
                static_cast<unsigned long long>(stats.clientsCreated),
                static_cast<unsigned long long>(stats.clientsDestroyed), stats.liveClients);
}
