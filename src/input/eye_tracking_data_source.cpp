/*
 * Shares one vendor eye tracker among the holders of a source and answers eye queries from it.
 * Acquiring takes the live source from the cache or builds one, whose static data is read once, at
 * creation. The pose getters look up those stored frames in the perception stack, while GetState
 * asks the vendor on each call. An EyeTrackerHolder keeps tracking on simply by owning a
 * reference.
 */
#include "input/eye_tracking_data_source.h"

#include "perception/pose_query.h"
#include "platform/process_termination.h"

namespace veyra::input {

// The perception stack first, so perception outlives the tracker.
EyeTrackingDataSource::EyeTrackingDataSource()
    : m_PerceptionStack(perception::AcquirePerceptionStack()) {
    m_EyeTrackingApi = platform::AcquireEyeTrackingApi();
}

EyeTrackingDataSource::~EyeTrackingDataSource() {
    if (m_EyeTrackingApi && m_Tracker != kInvalidPlatformHandle &&
        !platform::ProcessIsTerminating()) {
        m_EyeTrackingApi->MLEyeTrackingDestroy(m_Tracker);
    }
    m_Tracker = kInvalidPlatformHandle;
    // Reset by hand because members are destroyed in reverse order of declaration, which would let
    // go of the perception stack before the API table.
    m_EyeTrackingApi.reset();
    m_PerceptionStack.reset();
}

bool EyeTrackingDataSource::GetState(EyeTrackingState* state) const {
    if (state == nullptr || m_Tracker == kInvalidPlatformHandle) return false;
    return m_EyeTrackingApi->MLEyeTrackingGetState(m_Tracker, state) == kPlatformOk;
}

bool EyeTrackingDataSource::GetFixationPoint(Pose* pose) const {
    if (m_Tracker == kInvalidPlatformHandle) return false;
    return perception::TryGetPose(m_PerceptionStack, "fixation point", &m_StaticData.fixation,
                                  pose);
}

bool EyeTrackingDataSource::GetLeftEyeCenter(Pose* pose) const {
    if (m_Tracker == kInvalidPlatformHandle) return false;
    return perception::TryGetPose(m_PerceptionStack, "left eye", &m_StaticData.leftCenter, pose);
}

bool EyeTrackingDataSource::GetRightEyeCenter(Pose* pose) const {
    if (m_Tracker == kInvalidPlatformHandle) return false;
    return perception::TryGetPose(m_PerceptionStack, "right eye", &m_StaticData.rightCenter, pose);
}

bool EyeTrackingDataSource::TryCreateTracker() {
    PlatformHandle tracker = kInvalidPlatformHandle;
    if (m_EyeTrackingApi->MLEyeTrackingCreate(&tracker) != kPlatformOk) return false;
    // Stored before the static data is requested, so that if that call fails the destructor still
    // finds the handle and can destroy the tracker.
    m_Tracker = tracker;
    return m_EyeTrackingApi->MLEyeTrackingGetStaticData(m_Tracker, &m_StaticData) == kPlatformOk;
}

std::shared_ptr<EyeTrackingDataSource> AcquireEyeTrackingDataSource() {
    return g_EyeTrackingDataSourceCache.FindOrCreate([] {
        auto source = std::make_shared<EyeTrackingDataSource>();
        if (!source->TryCreateTracker()) return std::shared_ptr<EyeTrackingDataSource>();
        return source;
    });
}

std::shared_ptr<EyeTrackingDataSource> FindEyeTrackingDataSource() {
    return g_EyeTrackingDataSourceCache.Find();
}

void EyeTrackerHolder::SetActive(bool active) {
    std::shared_ptr<EyeTrackingDataSource> next;
    // Done before taking the lock, so creating a tracker does not hold up IsActive or Source. On
    // refusal `next` stays empty and the swap leaves the holder off.
    if (active) next = AcquireEyeTrackingDataSource();
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Source.swap(next);
    }
    // `next` now holds the previous reference, released here.
}

bool EyeTrackerHolder::IsActive() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Source != nullptr;
}

std::shared_ptr<EyeTrackingDataSource> EyeTrackerHolder::Source() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // The copy is made under the lock and keeps the source alive for the caller even if
    // SetActive(false) follows.
    return m_Source;
}

}  // namespace veyra::input
