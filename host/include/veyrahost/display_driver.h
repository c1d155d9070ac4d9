// Drives the plug-in's display provider as the engine does: its lifecycle on
// the calling thread, its graphics-thread callbacks on the host's graphics
// thread, and a test pattern rendered into every pass it asks for (a base
// colour per eye and frame, and a marker colour in the lower-left quarter).
//
// Threads: every method is called from one thread (the engine's main
// thread); the graphics-thread work is handed to the GraphicsThread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veyrahost/boundary/display_records.h"
#include "veyrahost/graphics_thread.h"
#include "veyrahost/host_simulator.h"

namespace veyrahost {

struct EyePattern {
    uint8_t base[4];    // RGBA
    uint8_t marker[4];  // the lower-left quarter
};

// The pattern rendered for `eye` in frame number `frame`.
EyePattern PatternFor(uint32_t frame, uint32_t eye);

struct DisplayFrameReport {
    int32_t prepareStatus = 1;
    int32_t submitStatus = 1;
    uint32_t renderPasses = 0;
    uint32_t eyesRendered = 0;  // render params the host drew
};

class DisplayDriver {
public:
    DisplayDriver(HostSimulator& host, GraphicsThread& thread, uint64_t subsystemHandle = 0xD15);

    // Initialize and Start of "MagicLeap-Display" through the record it
    // registered, then finds the graphics-thread record it handed the host.
    bool Initialize(std::string* error);
    int32_t StartGraphics(GraphicsThreadStartRecord* record = nullptr);
    // One frame: prepare (with a single-pass request when the mode changed),
    // draw every pass, submit.
    DisplayFrameReport RunFrame(bool singlePass);
    int32_t StopGraphics();
    void Shutdown();

    // Frames run so far; the last one drew PatternFor(FramesRun() - 1, eye).
    uint32_t FramesRun() const { return m_Frames; }
    const NextFrameDesc& LastFrameDesc() const { return m_Next; }

    // RGBA8 pixels of a texture on the graphics thread's context, rows from
    // the bottom as GL reads them: layer `layer` of a 2D array texture, or a
    // 2D texture when `layer` is negative. Empty when it cannot be read.
    std::vector<uint8_t> ReadTexture(uint32_t texture, int32_t layer, uint32_t width,
                                     uint32_t height);

private:
    uint32_t DrawPasses();

    HostSimulator& m_Host;
    GraphicsThread& m_Thread;
    uint64_t m_Handle;
    LifecycleProvider* m_Lifecycle = nullptr;
    const GraphicsThreadProvider* m_Provider = nullptr;
    FrameHints m_Hints{};
    NextFrameDesc m_Next{};
    bool m_HaveMode = false;
    bool m_SinglePass = true;
    uint32_t m_Frames = 0;
    uint32_t m_Framebuffer = 0;
};

}  // namespace veyrahost
