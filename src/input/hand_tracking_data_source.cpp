#include "input/hand_tracking_data_source.h"

#include "platform/process_termination.h"

namespace veyra::input {

// The perception stack first, so perception outlives the tracker.
HandTrackingDataSource::HandTrackingDataSource()
    : m_PerceptionStack(perception::AcquirePerceptionStack()) {
    m_HandTrackingApi = platform::AcquireHandTrackingApi();
}

HandTrackingDataSource::~HandTrackingDataSource() {
    if (m_HandTrackingApi && m_Tracker != kInvalidPlatformHandle &&
        !platform::ProcessIsTerminating()) {
        m_HandTrackingApi->MLHandTrackingDestroy(m_Tracker);
    }
    m_Tracker = kInvalidPlatformHandle;
    m_HandTrackingApi.reset();
    m_PerceptionStack.reset();
}

bool HandTrackingDataSource::GetData(HandTrackingData* data) const {
    return data != nullptr &&
           m_HandTrackingApi->MLHandTrackingGetDataEx(m_Tracker, data) == kPlatformOk;
}

bool HandTrackingDataSource::GetStaticData(HandStaticData* data) const {
    return data != nullptr &&
           m_HandTrackingApi->MLHandTrackingGetStaticData(m_Tracker, data) == kPlatformOk;
}

bool HandTrackingDataSource::ApplyConfiguration(
    const HandTrackingConfiguration& configuration) const {
    return m_HandTrackingApi && m_HandTrackingApi->MLHandTrackingSetConfiguration(
                                    m_Tracker, &configuration) == kPlatformOk;
}

bool HandTrackingDataSource::TryCreateTracker() {
    if (!m_HandTrackingApi) return false;
    PlatformHandle tracker = kInvalidPlatformHandle;
    if (m_HandTrackingApi->MLHandTrackingCreate(&tracker) != kPlatformOk) return false;
    m_Tracker = tracker;
    return ApplyConfiguration(g_HandTrackingConfiguration);
}

std::shared_ptr<HandTrackingDataSource> AcquireHandTrackingDataSource() {
    return g_HandTrackingDataSourceCache.FindOrCreate([] {
        auto source = std::make_shared<HandTrackingDataSource>();
        if (!source->TryCreateTracker()) return std::shared_ptr<HandTrackingDataSource>();
        return source;
    });
}

std::shared_ptr<HandTrackingDataSource> FindHandTrackingDataSource() {
    return g_HandTrackingDataSourceCache.Find();
}

bool ConfigureHandTracking(const HandTrackingConfiguration& configuration) {
    // Recorded first: a tracker created later starts with it.
    g_HandTrackingConfiguration = configuration;
    // Without a live source the configuration waits for the next tracker.
    // The live one may be held by the gesture state or, while hand gestures
    // are off, only by another holder (an input update running on the host's
    // thread); enabling gestures again takes that very tracker up, so it
    // gets the update too.
    std::shared_ptr<HandTrackingDataSource> source = FindHandTrackingDataSource();
    if (!source) return true;
    return source->ApplyConfiguration(g_HandTrackingConfiguration);
}

}  // namespace veyra::input
