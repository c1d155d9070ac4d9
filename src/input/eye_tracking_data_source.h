// The shared eye tracker and the three eye coordinate frames it reports.
// Held by the two eye holders (core/shared_objects.h); the headset's state
// report only looks it up.
//
// Threads: any; reference counts are atomic. The tracker handle and static
// data are written only at creation, so reads need no lock.
#pragma once

#include <memory>
#include <mutex>

#include "core/pose.h"
#include "input/eye_tracking_records.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"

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

    std::shared_ptr<EyeTrackingApi> m_EyeTrackingApi;
    PlatformHandle m_Tracker = kInvalidPlatformHandle;
    EyeTrackingStaticData m_StaticData{};
    std::shared_ptr<PerceptionStack> m_PerceptionStack;
};

// The live source, or a new one with its tracker and static data; empty when
// the vendor refuses either.
std::shared_ptr<EyeTrackingDataSource> AcquireEyeTrackingDataSource();
// The live source or empty; never creates one.
std::shared_ptr<EyeTrackingDataSource> FindEyeTrackingDataSource();

// The switch of one eye holder (core/shared_objects.h), guarded by `mutex`:
// points it at the live source, made if need be, or empties it. The earlier
// reference is released after the lock is left.
void SetEyeHolder(std::shared_ptr<EyeTrackingDataSource>& holder, std::mutex& mutex, bool active);
bool IsEyeHolderSet(const std::shared_ptr<EyeTrackingDataSource>& holder, std::mutex& mutex);
