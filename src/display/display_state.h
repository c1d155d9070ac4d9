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
#include "display/clip_geometry.h"

struct ClipExtents;

namespace veyra::perception {
class HeadTrackingDataSource;
struct EyePoses;
}  // namespace veyra::perception

namespace veyra::display {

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

    // The head tracking source each frame's eye poses go to (may be empty).
    void UseHeadTracking(std::shared_ptr<perception::HeadTrackingDataSource> source);
    // The frame's eye poses into the head tracking source, and read back
    // from it (false without a source).
    void StoreEyePoses(const Pose& eye0, const Pose& eye1);
    bool LoadEyePoses(perception::EyePoses* poses) const;

    // One render pass drawing both eyes as slices, or one pass per eye.
    bool SinglePass() const { return m_SinglePass; }
    void SetSinglePass(bool singlePass) { m_SinglePass = singlePass; }

    // The device's clip limits, 0 until the graphics client has started.
    void SetClipLimits(float minNearClip, float maxFarClip) {
        m_MinNearClip = minNearClip;
        m_MaxFarClip = maxFarClip;
    }
    // The hints' clip planes within the device's limits (clip_geometry.h).
    ClipPlanes ClipPlanesFor(const FrameHints& hints) const {
        return ResolveClipPlanes(hints, m_MinNearClip, m_MaxFarClip);
    }

    // The three views from the vendor's clip extents, in the host's
    // convention, with the depth terms of the device's clip limits.
    void LoadClipExtentViews(const ClipExtents& extents);
    // Culling pass 0: the combined view carried through the centre eye of
    // `poses` and expressed relative to it again (left as the host gave it
    // without poses), its projection with the depth terms of `planes`, and
    // the eyes' separation along x.
    void FillCullingPass(const perception::EyePoses* poses, ClipPlanes planes,
                         CullingPass& culling);

    ClipView& View(ClipViewIndex index) { return m_Views[index]; }
    const ClipView& View(ClipViewIndex index) const { return m_Views[index]; }

private:
    float m_MaxFarClip = 0.0f;
    float m_MinNearClip = 0.0f;
    ClipView m_Views[3]{};
    std::shared_ptr<perception::HeadTrackingDataSource> m_HeadTracking;
    bool m_SinglePass = false;
};

// The live state, if any (core/entry/process_objects.cpp).
extern WeakCache<DisplayState> g_DisplayStateCache;

// The live state, or a new zeroed one.
std::shared_ptr<DisplayState> AcquireDisplayState();

}  // namespace veyra::display
