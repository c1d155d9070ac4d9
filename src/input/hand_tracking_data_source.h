// The shared hand tracker. Whoever wants hands tracked holds the source (the
// gesture code); the input provider only looks it up and reads it.
//
// Threads: any; reference counts are atomic. The tracker handle is written
// only at creation and destruction, so reads need no lock.
#pragma once

#include <memory>

#include "input/hand_tracking_records.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"

class HandTrackingDataSource {
public:
    HandTrackingDataSource();
    virtual ~HandTrackingDataSource();
    HandTrackingDataSource(const HandTrackingDataSource&) = delete;
    HandTrackingDataSource& operator=(const HandTrackingDataSource&) = delete;

    bool GetData(HandTrackingData* data) const;
    bool GetStaticData(HandStaticData* data) const;

    std::shared_ptr<HandTrackingApi> m_HandTrackingApi;
    PlatformHandle m_Tracker = kInvalidPlatformHandle;
    std::shared_ptr<PerceptionStack> m_PerceptionStack;
};

// The live source, or a new one whose tracker runs with the process-wide
// hand-tracking configuration; empty when the vendor refuses.
std::shared_ptr<HandTrackingDataSource> AcquireHandTrackingDataSource();
// The live source or empty; never creates one.
std::shared_ptr<HandTrackingDataSource> FindHandTrackingDataSource();
