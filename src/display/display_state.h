// What the display keeps between frames and shares with the legacy graphics
// interface: the device's clip limits, the three clip-extent views, the head
// tracking source and the rendering mode. One instance at a time, found
// through g_DisplayStateCache.
//
// Threads: written by Initialize (the host's subsystem thread) before the
// graphics thread starts, then read and written on the graphics thread only;
// the host does not overlap the two. Reference counts are atomic.
#pragma once

#include <memory>

#include "core/host_display_records.h"
#include "core/pose.h"
#include "core/weak_cache.h"

class HeadTrackingDataSource;

struct ClipView {
    Pose pose;
    HostProjection projection;
};

// View indices: both eyes combined, eye 0, eye 1.
enum ClipViewIndex : uint32_t { kCombinedView = 0, kEye0View = 1, kEye1View = 2 };

class DisplayState {
public:
    DisplayState();
    virtual ~DisplayState();

    float m_MaxFarClip = 0.0f;
    float m_MinNearClip = 0.0f;
    ClipView m_Views[3]{};
    std::shared_ptr<HeadTrackingDataSource> m_HeadTracking;
    bool m_SinglePass = false;
};

// The live state, if any (core/entry/process_objects.cpp).
extern WeakCache<DisplayState> g_DisplayStateCache;

// The live state, or a new zeroed one.
std::shared_ptr<DisplayState> AcquireDisplayState();
