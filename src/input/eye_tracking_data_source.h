// The shared eye tracker and the three eye coordinate frames it reports.
// Held by the two eye holders below; the headset's state report only looks
// it up.
//
// Threads: any; reference counts are atomic. The tracker handle and static
// data are written only at creation, so reads need no lock. Each holder
// guards its reference with a lock of its own.
#pragma once

#include <memory>
#include <mutex>

#include "core/pose.h"
#include "core/weak_cache.h"
#include "input/eye_tracking_records.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"

namespace veyra::input {

class EyeTrackingDataSource {
public:
    EyeTrackingDataSource();
    virtual ~EyeTrackingDataSource();
    EyeTrackingDataSource(const EyeTrackingDataSource&) = delete;
    EyeTrackingDataSource& operator=(const EyeTrackingDataSource&) = delete;

    bool GetState(EyeTrackingState* state) const;
    // Poses in the source's own perception snapshot; false without tracker.
    bool GetFixationPoint(Pose* pose) const;
    bool GetLeftEyeCenter(Pose* pose) const;
    bool GetRightEyeCenter(Pose* pose) const;
    // The three eye coordinate frames the tracker reported at creation.
    const EyeTrackingStaticData& StaticData() const { return m_StaticData; }

private:
    friend std::shared_ptr<EyeTrackingDataSource> AcquireEyeTrackingDataSource();
    // The vendor tracker and its static data; false when the vendor refuses
    // either.
    bool TryCreateTracker();

    std::shared_ptr<platform::EyeTrackingApi> m_EyeTrackingApi;
    PlatformHandle m_Tracker = kInvalidPlatformHandle;
    EyeTrackingStaticData m_StaticData{};
    std::shared_ptr<perception::PerceptionStack> m_PerceptionStack;
};

// The live source, if any (core/entry/process_objects.cpp).
extern WeakCache<EyeTrackingDataSource> g_EyeTrackingDataSourceCache;

// The live source, or a new one with its tracker and static data; empty when
// the vendor refuses either.
std::shared_ptr<EyeTrackingDataSource> AcquireEyeTrackingDataSource();
// The live source or empty; never creates one.
std::shared_ptr<EyeTrackingDataSource> FindEyeTrackingDataSource();

// One reference to the eye-tracking source that keeps the tracker on, with
// the lock that guards it.
class EyeTrackerHolder {
public:
    // Points the holder at the live source, made if need be, or empties it.
    // The earlier reference is released after the lock is left.
    void SetActive(bool active);
    bool IsActive() const;
    // The source held, or empty.
    std::shared_ptr<EyeTrackingDataSource> Source() const;

private:
    mutable std::mutex m_Mutex;
    std::shared_ptr<EyeTrackingDataSource> m_Source;  // guarded by m_Mutex
};

// The holder the eye-tracker exports switch, and the one the input
// provider's device commands switch (core/entry/process_objects.cpp). When
// both are on they hold the same source.
extern EyeTrackerHolder g_EyeTrackerExportHolder;
extern EyeTrackerHolder g_EyeTrackerCommandHolder;

}  // namespace veyra::input
