#include "input/controller_data_source.h"

#include "core/boundary.h"
#include "platform/process_termination.h"

namespace {

// The configuration every controller tracker is created with, beside the lock
// that guards it: the exports and the device commands set it, and whoever
// creates a tracker reads it, each on its own thread.
class ConfigurationInForce {
public:
    ControllerConfiguration Get() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Configuration;
    }
    void Set(const ControllerConfiguration& configuration) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Configuration = configuration;
    }

private:
    mutable std::mutex m_Mutex;
    ControllerConfiguration m_Configuration{};  // guarded by m_Mutex
};

ConfigurationInForce g_CurrentConfiguration;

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

const ControllerCallbacks kControllerCallbacks{
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(0, id, gesture, user); },
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(1, id, gesture, user); },
    [](uint8_t id, const void* gesture, void* user) { ForwardGesture(2, id, gesture, user); },
    [](uint8_t id, uint32_t button, void* user) { ForwardButton(0, id, button, user); },
    [](uint8_t id, uint32_t button, void* user) { ForwardButton(1, id, button, user); },
    [](uint8_t id, void* user) { ForwardConnection(0, id, user); },
    [](uint8_t id, void* user) { ForwardConnection(1, id, user); },
};

// Caller holds the source's tracker lock.
bool CreateTracker(ControllerDataSource& source) {
    source.m_ControllerApi = AcquireControllerApi();
    ControllerConfiguration configuration = CurrentControllerConfiguration();
    PlatformHandle tracker = kInvalidPlatformHandle;
    bool created =
        source.m_ControllerApi->MLControllerCreateEx(&configuration, &tracker) == kPlatformOk;
    // A refused creation leaves no tracker, whatever the vendor wrote.
    source.m_Tracker = created ? tracker : kInvalidPlatformHandle;
    return created;
}

// Caller holds the source's tracker lock.
void DestroyTracker(ControllerDataSource& source) {
    if (source.m_ControllerApi && source.m_Tracker != kInvalidPlatformHandle) {
        source.m_ControllerApi->MLControllerDestroy(source.m_Tracker);
    }
    source.m_Tracker = kInvalidPlatformHandle;
}

}  // namespace

ControllerDataSource::ControllerDataSource() : m_InputApi(AcquireInputApi()) {}

ControllerDataSource::~ControllerDataSource() {
    if (ProcessIsTerminating()) return;
    DestroyTracker(*this);
    m_ControllerApi.reset();
    if (m_InputApi && m_Input != kInvalidPlatformHandle) m_InputApi->MLInputDestroy(m_Input);
    m_InputApi.reset();
}

ControllerSourceRef AcquireControllerDataSource() {
    return g_ControllerDataSourceCache.LockOrCreate([] {
        auto source = std::make_shared<ControllerDataSource>();
        if (source->m_InputApi->MLInputCreate(nullptr, &source->m_Input) != kPlatformOk) {
            return ControllerSourceRef();
        }
        if (source->m_InputApi->MLInputSetControllerCallbacks(
                source->m_Input, &kControllerCallbacks, source.get()) != kPlatformOk) {
            return ControllerSourceRef();
        }
        return source;
    });
}

ControllerSourceRef FindControllerDataSource() { return g_ControllerDataSourceCache.Lock(); }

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
    if (!source) return false;
    std::lock_guard<std::mutex> guard(source->m_TrackerMutex);
    return source->m_Tracker != kInvalidPlatformHandle;
}

ControllerConfiguration CurrentControllerConfiguration() { return g_CurrentConfiguration.Get(); }

bool SetControllerConfiguration(const ControllerSourceRef& source,
                                const ControllerConfiguration& configuration) {
    g_CurrentConfiguration.Set(configuration);
    if (!source) return true;
    std::lock_guard<std::mutex> guard(source->m_TrackerMutex);
    DestroyTracker(*source);
    return CreateTracker(*source);
}

bool SetTrackerActive(const ControllerSourceRef& source, uint8_t active) {
    if (!source) return false;
    std::lock_guard<std::mutex> guard(source->m_TrackerMutex);
    if (source->m_Tracker == kInvalidPlatformHandle && active != 0) {
        CreateTracker(*source);
    } else if (source->m_Tracker != kInvalidPlatformHandle && active == 0) {
        DestroyTracker(*source);
    }
    return source->m_Tracker != kInvalidPlatformHandle;
}

void SwitchTracker(std::atomic<bool>& defaultApplied, uint8_t active) {
    if (!defaultApplied.exchange(true)) {
        SetControllerConfiguration(FindControllerDataSource(), kDefaultControllerConfiguration);
    }
    SetTrackerActive(FindControllerDataSource(), active);
}

bool GetInputState(const ControllerSourceRef& source, ControllerInputState states[2]) {
    if (!source || source->m_Input == kInvalidPlatformHandle) return false;
    return source->m_InputApi->MLInputGetControllerState(source->m_Input, states) == kPlatformOk;
}

bool GetTrackerState(const ControllerSourceRef& source, ControllerTrackingState states[2]) {
    if (!source) return false;
    std::lock_guard<std::mutex> guard(source->m_TrackerMutex);
    if (source->m_Tracker == kInvalidPlatformHandle) return false;
    return source->m_ControllerApi->MLControllerGetState(source->m_Tracker, states) == kPlatformOk;
}

bool StartFeedbackPatternVibe(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                              uint32_t intensity) {
    if (!source) return false;
    return source->m_InputApi->MLInputStartControllerFeedbackPatternVibe(
               source->m_Input, id, pattern, intensity) == kPlatformOk;
}

bool StartFeedbackPatternLED(const ControllerSourceRef& source, uint8_t id, uint32_t pattern,
                             uint32_t color, uint32_t duration) {
    if (!source) return false;
    return source->m_InputApi->MLInputStartControllerFeedbackPatternLED(
               source->m_Input, id, pattern, color, duration) == kPlatformOk;
}

bool StartFeedbackPatternEffectLED(const ControllerSourceRef& source, uint8_t id, uint32_t effect,
                                   uint32_t speed, uint32_t pattern, uint32_t color,
                                   uint32_t duration) {
    if (!source) return false;
    return source->m_InputApi->MLInputStartControllerFeedbackPatternEffectLED(
               source->m_Input, id, effect, speed, pattern, color, duration) == kPlatformOk;
}
