#include "input/hand_tracking_data_source.h"

#include "core/shared_objects.h"
#include "gestures/hand_tracking_configuration.h"
#include "platform/process_termination.h"

// The perception stack first, so perception outlives the tracker.
HandTrackingDataSource::HandTrackingDataSource() : m_PerceptionStack(AcquirePerceptionStack()) {
    m_HandTrackingApi = AcquireHandTrackingApi();
}

HandTrackingDataSource::~HandTrackingDataSource() {
    if (m_HandTrackingApi && m_Tracker != kInvalidPlatformHandle && !ProcessIsTerminating()) {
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

std::shared_ptr<HandTrackingDataSource> AcquireHandTrackingDataSource() {
    return g_HandTrackingDataSourceCache.LockOrCreate([] {
        using Ref = std::shared_ptr<HandTrackingDataSource>;
        auto source = std::make_shared<HandTrackingDataSource>();
        if (!source->m_HandTrackingApi) return Ref();
        PlatformHandle tracker = kInvalidPlatformHandle;
        if (source->m_HandTrackingApi->MLHandTrackingCreate(&tracker) != kPlatformOk) return Ref();
        source->m_Tracker = tracker;
        if (source->m_HandTrackingApi->MLHandTrackingSetConfiguration(
                source->m_Tracker, &g_HandTrackingConfiguration) != kPlatformOk) {
            return Ref();
        }
        return source;
    });
}

std::shared_ptr<HandTrackingDataSource> FindHandTrackingDataSource() {
    return g_HandTrackingDataSourceCache.Lock();
}
