// A host for the display's unit tests: registry with graphics, trace and
// display interfaces, a settable renderer, and a texture table that records
// what the display created, queried and destroyed. One at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/host_display_records.h"
#include "core/host_interfaces.h"
#include "support/trace_capture.h"

class DisplayFakeHost {
public:
    DisplayFakeHost();
    ~DisplayFakeHost();

    HostDisplay* Display() { return &m_Display; }
    TraceCapture& Trace() { return m_Trace; }

    uint32_t renderer = 17;
    int32_t createStatus = 0;  // what CreateTexture answers
    int32_t queryStatus = 0;
    std::function<void()> onCreateTexture;         // called first by each CreateTexture
    std::map<uint32_t, HostTextureDesc> textures;  // live ones
    std::vector<HostTextureDesc> created;          // in order
    std::vector<uint32_t> destroyed;               // in order
    std::vector<GraphicsThreadProvider*> registered;

private:
    HostDisplay m_Display;
    HostGraphics m_Graphics;
    HostInterfaces m_Registry;
    TraceCapture m_Trace;
};

// Saves the render parameters the display writes and puts them back.
class SavedRenderParameters {
public:
    SavedRenderParameters();
    ~SavedRenderParameters();

private:
    float m_Values[11];
};
