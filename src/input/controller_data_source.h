// The shared controller service: the vendor input service (buttons, touch
// pads, connection events, feedback) and the controller tracker (streams
// with coordinate frames), with three listener registries fed by the
// vendor's controller callbacks.
//
// Threads: any. The vendor delivers its callbacks on a thread of its own;
// each registry guards itself (input/listener_registry.h). The tracker handle
// and its table are guarded by m_TrackerMutex; the input handle is written
// only at creation. Reference counts are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/weak_cache.h"
#include "input/controller_records.h"
#include "input/listener_registry.h"
#include "platform/api_tables.h"

namespace veyra::input {

// Button events: 0 pressed, 1 released; controller id; vendor button code.
using ButtonListeners = ListenerRegistry<uint32_t, uint8_t, uint32_t>;
// Connection events: 0 connected, 1 disconnected; controller id.
using ConnectionListeners = ListenerRegistry<uint32_t, uint8_t>;
// Touch-pad gesture events 0, 1, 2; controller id; the vendor's record.
using GestureListeners = ListenerRegistry<uint32_t, uint8_t, const void*>;

class ControllerDataSource {
public:
    ControllerDataSource();
    // Destroys the tracker, then the input service (after which the vendor
    // delivers no more callbacks), then the registries.
    virtual ~ControllerDataSource();
    ControllerDataSource(const ControllerDataSource&) = delete;
    ControllerDataSource& operator=(const ControllerDataSource&) = delete;

    // The vendor input service with this source's controller callbacks;
    // false when the vendor refuses either.
    bool TryStartInputService();

    // Whether a tracker exists.
    bool IsTrackerActive() const;
    // The tracker destroyed and created again with the configuration in
    // force; true when the new one exists.
    bool RecreateTracker();
    // Creates or destroys the tracker; whether one exists afterwards.
    bool SetTrackerActive(uint8_t active);

    bool GetInputState(ControllerInputState states[2]) const;
    bool GetTrackerState(ControllerTrackingState states[2]) const;
    bool StartFeedbackPatternVibe(uint8_t id, uint32_t pattern, uint32_t intensity) const;
    bool StartFeedbackPatternLED(uint8_t id, uint32_t pattern, uint32_t color,
                                 uint32_t duration) const;
    bool StartFeedbackPatternEffectLED(uint8_t id, uint32_t effect, uint32_t speed,
                                       uint32_t pattern, uint32_t color, uint32_t duration) const;

    // Fed by the vendor's controller callbacks; each guards itself.
    ButtonListeners m_ButtonListeners;
    ConnectionListeners m_ConnectionListeners;
    GestureListeners m_GestureListeners;

private:
    // The caller holds m_TrackerMutex.
    bool CreateTracker();
    void DestroyTracker();

    std::shared_ptr<platform::ControllerApi> m_ControllerApi;  // guarded by m_TrackerMutex
    PlatformHandle m_Tracker = kInvalidPlatformHandle;         // guarded by m_TrackerMutex
    std::shared_ptr<platform::InputApi> m_InputApi;
    PlatformHandle m_Input = kInvalidPlatformHandle;
    mutable std::mutex m_TrackerMutex;
};

using ControllerSourceRef = std::shared_ptr<ControllerDataSource>;

// The live source, if any (core/entry/process_objects.cpp).
extern WeakCache<ControllerDataSource> g_ControllerDataSourceCache;

// The live source, or a new one with its input service and callbacks (no
// tracker); empty when the vendor refuses either.
ControllerSourceRef AcquireControllerDataSource();
// The live source or empty; never creates one.
ControllerSourceRef FindControllerDataSource();

// The operations below act on the source given, an empty one included: they
// then do nothing and give -1 or false.
// -1 with an empty source (the listener is dropped).
int32_t AddButtonListener(const ControllerSourceRef& source, ButtonListeners::Listener listener);
int32_t AddConnectionListener(const ControllerSourceRef& source,
                              ConnectionListeners::Listener listener);
int32_t AddGestureListener(const ControllerSourceRef& source, GestureListeners::Listener listener);
void RemoveButtonListener(const ControllerSourceRef& source, int32_t id);
void RemoveConnectionListener(const ControllerSourceRef& source, int32_t id);
void RemoveGestureListener(const ControllerSourceRef& source, int32_t id);

bool IsTrackerActive(const ControllerSourceRef& source);
// Records the configuration process-wide (also without a source), then
// re-creates the tracker with it; true when the new tracker exists.
bool SetControllerConfiguration(const ControllerSourceRef& source,
                                const ControllerConfiguration& configuration);
// Creates or destroys the tracker; whether one exists afterwards.
bool SetTrackerActive(const ControllerSourceRef& source, uint8_t active);
// The tracker switch of the exports and of the device commands, each with a
// first-use flag of its own: the first switch through a path records
// kDefaultControllerConfiguration (re-creating a live tracker with it); every
// switch then creates or destroys the live source's tracker.
void SwitchTracker(std::atomic<bool>& defaultApplied, uint8_t active);

bool GetInputState(const ControllerSourceRef& source, ControllerInputState states[2]);
bool GetTrackerState(const ControllerSourceRef& source, ControllerTrackingState states[2]);

// All three flags set.
inline constexpr ControllerConfiguration kDefaultControllerConfiguration{{1, 1, 1}};
// The process-wide current configuration, all zero at load.
ControllerConfiguration CurrentControllerConfiguration();

// Feedback patterns on the input service; false without a source or when the
// vendor refuses. Values pass through unchanged.
bool StartFeedbackPatternVibe(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                              uint32_t intensity);
bool StartFeedbackPatternLED(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                             uint32_t color, uint32_t duration);
bool StartFeedbackPatternEffectLED(const ControllerSourceRef& source, uint8_t id, uint32_t effect,
                                   uint32_t speed, uint32_t pattern, uint32_t color,
                                   uint32_t duration);

}  // namespace veyra::input
