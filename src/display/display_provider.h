// The "MagicLeap-Display" provider: the graphics client it drives from the
// host's graphics thread, the frame in flight, and the host link data.
//
// Threads: built and destroyed by Initialize and Shutdown on the host's
// subsystem thread; used by the graphics-thread callbacks in between. The
// host never runs the two at once, so nothing here is locked.
#pragma once

#include <cstdint>
#include <memory>

#include "display/display_state.h"
#include "display/graphics_client.h"

struct HostDisplay;
struct ClipExtents;

class DisplayProvider {
public:
    DisplayProvider(HostDisplay* hostDisplay, std::shared_ptr<DisplayState> state,
                    uint64_t subsystemHandle);
    // Members go in reverse: state, frame (no vendor call), client, table.
    virtual ~DisplayProvider();
    DisplayProvider(const DisplayProvider&) = delete;
    DisplayProvider& operator=(const DisplayProvider&) = delete;

    HostDisplay* m_HostDisplay;
    std::shared_ptr<GraphicsApi> m_GraphicsApi;
    GraphicsClient m_Client;
    GraphicsFrame m_Frame;
    std::shared_ptr<DisplayState> m_State;
    uint64_t m_SubsystemHandle;
};

// The three views from the vendor's clip extents, with the depth terms of
// the device's clip limits; always 0.
int32_t LoadClipExtentViews(DisplayProvider& provider, const ClipExtents& extents);
