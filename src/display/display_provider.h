// The "MagicLeap-Display" provider: the graphics client it drives from the
// host's graphics thread, the frame in flight, and the host link data.
//
// Threads: built by Initialize on the host's subsystem thread and published
// there (graphics_thread_callbacks.h); used by the graphics-thread callbacks,
// each holding it while it runs, so that a Shutdown cannot free it under one.
// Nothing in it is locked: the host does not run a callback and a lifecycle
// call at once.
#pragma once

#include <cstdint>
#include <memory>

#include "core/host_display_records.h"
#include "display/display_state.h"
#include "display/graphics_client.h"

struct HostDisplay;

namespace veyra::display {

class DisplayProvider {
public:
    DisplayProvider(HostDisplay* hostDisplay, std::shared_ptr<DisplayState> state,
                    uint64_t subsystemHandle);
    // Members go in reverse: state, frame (no vendor call), client, table.
    virtual ~DisplayProvider();
    DisplayProvider(const DisplayProvider&) = delete;
    DisplayProvider& operator=(const DisplayProvider&) = delete;

    // The work of the host's StartOnGraphicsThread (graphics_client_start.cpp):
    // the start record filled, the vendor client created and linked to the
    // host, the device's clip limits, the host textures, the clip-extent
    // views and the timing hint. 0 once all of it is done, else 1 at the first
    // failure.
    int32_t StartGraphicsClient(GraphicsThreadStartRecord* record);
    // The work of the host's PrepareNextFrame (describe_next_frame.cpp): the
    // clip planes in force written back to the render parameters, a vendor
    // frame, the eye poses, the culling pass and the render passes the host
    // is to draw. 1 without a state or for an eye index the record has no
    // room for, else 0 (also when no frame could be acquired: nothing is
    // drawn then).
    int32_t DescribeNextFrame(const FrameHints& hints, NextFrameDesc& next);
    // The work of the host's SubmitFrame (finish_frame.cpp): each eye ended,
    // then the vendor frame; 0 once it ended or without a frame in flight,
    // else 1.
    int32_t FinishFrame();
    // The work of the host's StopOnGraphicsThread (display_provider.cpp): the
    // client released when it holds a vendor client.
    void ReleaseClient();

    // For tests and benchmarks: the client, and the state (may be empty).
    GraphicsClient& Client() { return m_Client; }
    DisplayState* State() const { return m_State.get(); }

private:
    // The steps of StartGraphicsClient, in order (graphics_client_start.cpp).
    bool TryCreateClient();
    bool TryLoadRenderTargets(RenderTargetsInfo& info);
    bool TrySetupRenderTextures(const RenderTargetsInfo& targets);
    bool TryLoadClipExtentViews();
    bool TrySetInitialTimingHint();

    HostDisplay* m_HostDisplay;
    std::shared_ptr<platform::GraphicsApi> m_GraphicsApi;
    GraphicsClient m_Client;
    GraphicsFrame m_Frame;
    std::shared_ptr<DisplayState> m_State;
    uint64_t m_SubsystemHandle;
};

}  // namespace veyra::display
