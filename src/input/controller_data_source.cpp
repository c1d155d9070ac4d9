/*
 * Runs the vendor's input service and controller tracker behind one shared source, with free
 * functions that accept an empty reference to it. AcquireControllerDataSource starts the input
 * service and registers the callback table; from then on the service's events reach the listener
 * lists through the source pointer given at registration. The tracker has a life of its own: it is
 * created, destroyed and recreated under m_TrackerMutex while the input service keeps running. Its
 * configuration lives outside the source, so a setting made before a source exists still applies
 * to a tracker created later.
 */
#include "input/controller_data_source.h"

#include "core/boundary.h"
#include "platform/process_termination.h"

namespace veyra::input {

namespace {

// The configuration every controller tracker is created with, beside the lock
// that guards it: the exports and the device commands set it, and whoever
// creates a tracker reads it, each on its own thread.
class ConfigurationInForce {
public:
    // Returns a copy, so the caller can hand it to the vendor after the lock is let go.
    ControllerConfiguration Get() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Configuration;
    }
    // The flags are replaced together under the lock, so Get cannot return a mix of two settings.
    void Set(const ControllerConfiguration& configuration) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Configuration = configuration;
    }

private:
    mutable std::mutex m_Mutex;
    ControllerConfiguration m_Configuration{};  // guarded by m_Mutex
};

ConfigurationInForce g_CurrentConfiguration;

// The pointer is the `this` that TryStartInputService registered, so the cast restores exactly the
// type that went in.
ControllerDataSource* SourceOf(void* user) { return static_cast<ControllerDataSource*>(user); }

void ForwardGesture(uint32_t event, uint8_t id, const void* gesture, void* user) {
    if (ControllerDataSource* source = SourceOf(user)) {
        Guarded([&] { source->m_GestureListeners.Dispatch(event, id, gesture); });
    }
}

void ForwardButton(uint32_t event, uint8_t id, uint32_t button, void* user) {
    if (ControllerDataSource* source = SourceOf(user)) {
        Guarded([&] { source->m_ButtonListeners.Dispatch(event, id, button); });
    }
}

void ForwardConnection(uint32_t event, uint8_t id, void* user) {
    if (ControllerDataSource* source = SourceOf(user)) {
        Guarded([&] { source->m_ConnectionListeners.Dispatch(event, id); });
    }
}

// The entries are positional and the number each lambda passes is the event code its listeners
// see: the fifth entry reports button event 1. The lambdas capture nothing, which lets them serve
// as plain function pointers, and the source arrives through `user` instead.
const ControllerCallbacks kControllerCallbacks{
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(0, id, gesture, user); },
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(1, id, gesture, user); },
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(2, id, gesture, user); },
    [](uint8_t id, uint32_t button, void* user) { ForwardButton(0, id, button, user); },
    [](uint8_t id, uint32_t button, void* user) { ForwardButton(1, id, button, user); },
    [](uint8_t id, void* user) { ForwardConnection(0, id, user); },
    [](uint8_t id, void* user) { ForwardConnection(1, id, user); },
};

}  // namespace

ControllerDataSource::ControllerDataSource() : m_InputApi(platform::AcquireInputApi()) {}

ControllerDataSource::~ControllerDataSource() {
    // At process end the vendor destroy calls are skipped altogether.
    if (platform::ProcessIsTerminating()) return;
    // The tracker goes while m_ControllerApi is still held, because DestroyTracker calls through
    // it. The input service is destroyed in this body too, before the listener members its
    // callbacks use are destructed.
    DestroyTracker();
    m_ControllerApi.reset();
    if (m_InputApi && m_Input != kInvalidPlatformHandle) m_InputApi->MLInputDestroy(m_Input);
    m_InputApi.reset();
}

// False when either step is refused. If only the callback registration fails, m_Input keeps its
// handle and the destructor releases it.
bool ControllerDataSource::TryStartInputService() {
    if (m_InputApi->MLInputCreate(nullptr, &m_Input) != kPlatformOk) return false;
    return m_InputApi->MLInputSetControllerCallbacks(m_Input, &kControllerCallbacks, this) ==
           kPlatformOk;
}

// Takes no lock itself: RecreateTracker and SetTrackerActive call it with m_TrackerMutex held, and
// locking that mutex again on the same thread is not allowed.
bool ControllerDataSource::CreateTracker() {
    m_ControllerApi = platform::AcquireControllerApi();
    // Read once, at creation; a later setting reaches the vendor only through a new tracker.
    ControllerConfiguration configuration = CurrentControllerConfiguration();
    PlatformHandle tracker = kInvalidPlatformHandle;
    bool created = m_ControllerApi->MLControllerCreateEx(&configuration, &tracker) == kPlatformOk;
    // A refused creation leaves no tracker, whatever the vendor wrote.
    m_Tracker = created ? tracker : kInvalidPlatformHandle;
    return created;
}

void ControllerDataSource::DestroyTracker() {
    if (m_ControllerApi && m_Tracker != kInvalidPlatformHandle) {
        m_ControllerApi->MLControllerDestroy(m_Tracker);
    }
    // Resetting the handle makes a second call harmless and is what IsTrackerActive reads as
    // inactive.
    m_Tracker = kInvalidPlatformHandle;
}

bool ControllerDataSource::IsTrackerActive() const {
    std::lock_guard<std::mutex> guard(m_TrackerMutex);
    return m_Tracker != kInvalidPlatformHandle;
}

bool ControllerDataSource::RecreateTracker() {
    // Held over both steps, so that no other thread finds the tracker missing in between. The
    // configuration's own lock is taken inside this one, never the other way round.
    std::lock_guard<std::mutex> guard(m_TrackerMutex);
    DestroyTracker();
    return CreateTracker();
}

// Returns the resulting state, not success: switching off gives false, and so does a refused
// creation. Asking for the state already in force leaves the running tracker, and the
// configuration it was created with, untouched.
bool ControllerDataSource::SetTrackerActive(uint8_t active) {
    std::lock_guard<std::mutex> guard(m_TrackerMutex);
    if (m_Tracker == kInvalidPlatformHandle && active != 0) {
        CreateTracker();
    } else if (m_Tracker != kInvalidPlatformHandle && active == 0) {
        DestroyTracker();
    }
    return m_Tracker != kInvalidPlatformHandle;
}

// Needs no tracker lock, since m_Input is set before the source is handed out and does not change
// while it is in use.
bool ControllerDataSource::GetInputState(ControllerInputState states[2]) const {
    if (m_Input == kInvalidPlatformHandle) return false;
    return m_InputApi->MLInputGetControllerState(m_Input, states) == kPlatformOk;
}

bool ControllerDataSource::GetTrackerState(ControllerTrackingState states[2]) const {
    // Held through the vendor call, so that the tracker cannot be destroyed while its state is
    // being read.
    std::lock_guard<std::mutex> guard(m_TrackerMutex);
    if (m_Tracker == kInvalidPlatformHandle) return false;
    return m_ControllerApi->MLControllerGetState(m_Tracker, states) == kPlatformOk;
}

// m_Input goes unchecked here and in the two LED calls: AcquireControllerDataSource gives out a
// source only once its input service has started.
bool ControllerDataSource::StartFeedbackPatternVibe(uint8_t id, uint32_t pattern,
                                                    uint32_t intensity) const {
    return m_InputApi->MLInputStartControllerFeedbackPatternVibe(m_Input, id, pattern, intensity) ==
           kPlatformOk;
}

bool ControllerDataSource::StartFeedbackPatternLED(uint8_t id, uint32_t pattern, uint32_t color,
                                                   uint32_t duration) const {
    return m_InputApi->MLInputStartControllerFeedbackPatternLED(m_Input, id, pattern, color,
                                                                duration) == kPlatformOk;
}

bool ControllerDataSource::StartFeedbackPatternEffectLED(uint8_t id, uint32_t effect,
                                                         uint32_t speed, uint32_t pattern,
                                                         uint32_t color, uint32_t duration) const {
    return m_InputApi->MLInputStartControllerFeedbackPatternEffectLED(
               m_Input, id, effect, speed, pattern, color, duration) == kPlatformOk;
}

ControllerSourceRef AcquireControllerDataSource() {
    return g_ControllerDataSourceCache.FindOrCreate([] {
        auto source = std::make_shared<ControllerDataSource>();
        // The empty reference reports the failure, and dropping `source` runs the destructor,
        // which cleans up whatever had been started.
        if (!source->TryStartInputService()) return ControllerSourceRef();
        return source;
    });
}

// Starts nothing, unlike AcquireControllerDataSource, so callers that only adjust an existing
// source do not bring the input service up.
ControllerSourceRef FindControllerDataSource() { return g_ControllerDataSourceCache.Find(); }

// Without a source the listener is dropped and -1 returned; it is not kept for a source created
// later.
int32_t AddButtonListener(const ControllerSourceRef& source, ButtonListeners::Listener listener) {
    return source ? source->m_ButtonListeners.Add(std::move(listener)) : -1;
}

int32_t AddConnectionListener(const ControllerSourceRef& source,
                              ConnectionListeners::Listener listener) {
    return source ? source->m_ConnectionListeners.Add(std::move(listener)) : -1;
}

int32_t AddGestureListener(const ControllerSourceRef& source, GestureListeners::Listener listener) {
    return source ? source->m_GestureListeners.Add(std::move(listener)) : -1;
}

void RemoveButtonListener(const ControllerSourceRef& source, int32_t id) {
    if (source) source->m_ButtonListeners.Remove(id);
}

void RemoveConnectionListener(const ControllerSourceRef& source, int32_t id) {
    if (source) source->m_ConnectionListeners.Remove(id);
}

void RemoveGestureListener(const ControllerSourceRef& source, int32_t id) {
    if (source) source->m_GestureListeners.Remove(id);
}

bool IsTrackerActive(const ControllerSourceRef& source) {
    return source && source->IsTrackerActive();
}

ControllerConfiguration CurrentControllerConfiguration() { return g_CurrentConfiguration.Get(); }

bool SetControllerConfiguration(const ControllerSourceRef& source,
                                const ControllerConfiguration& configuration) {
    // Stored first, because RecreateTracker reads the configuration back from here. With no source
    // that is all there is to do, and the result is true; with one, a tracker is created even if
    // none was active.
    g_CurrentConfiguration.Set(configuration);
    return !source || source->RecreateTracker();
}

bool SetTrackerActive(const ControllerSourceRef& source, uint8_t active) {
    return source && source->SetTrackerActive(active);
}

void SwitchTracker(std::atomic<bool>& defaultApplied, uint8_t active) {
    // The exchange lets only the first caller sharing this flag apply the default, so later
    // switches keep a configuration set since. It comes before the switch: a first call with
    // active 0 on an existing source recreates the tracker and then destroys it.
    if (!defaultApplied.exchange(true)) {
        SetControllerConfiguration(FindControllerDataSource(), kDefaultControllerConfiguration);
    }
    SetTrackerActive(FindControllerDataSource(), active);
}

// With an empty source the result is false and `states` is left as the caller had it;
// GetTrackerState does the same.
bool GetInputState(const ControllerSourceRef& source, ControllerInputState states[2]) {
    return source && source->GetInputState(states);
}

bool GetTrackerState(const ControllerSourceRef& source, ControllerTrackingState states[2]) {
    return source && source->GetTrackerState(states);
}

bool StartFeedbackPatternVibe(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                              uint32_t intensity) {
    return source && source->StartFeedbackPatternVibe(id, pattern, intensity);
}

bool StartFeedbackPatternLED(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                             uint32_t color, uint32_t duration) {
    return source && source->StartFeedbackPatternLED(id, pattern, color, duration);
}

bool StartFeedbackPatternEffectLED(const ControllerSourceRef& source, uint8_t id, uint32_t effect,
                                   uint32_t speed, uint32_t pattern, uint32_t color,
                                   uint32_t duration) {
    return source &&
           source->StartFeedbackPatternEffectLED(id, effect, speed, pattern, color, duration);
}

}  // namespace veyra::input
