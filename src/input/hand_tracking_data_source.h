// The shared hand tracker. Whoever wants hands tracked holds the source (the
// gesture code); the input provider only looks it up and reads it.
//
// Threads: any; reference counts are atomic. The tracker handle is written
// only at creation and destruction, so reads need no lock.
#pragma once

#include <memory>

#include "core/weak_cache.h"
#include "input/hand_tracking_configuration.h"
#include "input/hand_tracking_records.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"

namespace veyra::input {

class HandTrackingDataSource {
public:
    HandTrackingDataSource();
    virtual ~HandTrackingDataSource();
    HandTrackingDataSource(const HandTrackingDataSource&) = delete;
    HandTrackingDataSource& operator=(const HandTrackingDataSource&) = delete;

    bool GetData(HandTrackingData* data) const;
    bool GetStaticData(HandStaticData* data) const;
    // Hands `configuration` to this source's tracker; false when the vendor
    // refuses.
    bool ApplyConfiguration(const HandTrackingConfiguration& configuration) const;

private:
    friend std::shared_ptr<HandTrackingDataSource> AcquireHandTrackingDataSource();
    // The vendor tracker, running with the process-wide configuration; false
    // when the vendor refuses either.
    bool TryCreateTracker();

    std::shared_ptr<platform::HandTrackingApi> m_HandTrackingApi;
    PlatformHandle m_Tracker = kInvalidPlatformHandle;
    std::shared_ptr<perception::PerceptionStack> m_PerceptionStack;
};

// The live source, if any (core/entry/process_objects.cpp).
extern WeakCache<HandTrackingDataSource> g_HandTrackingDataSourceCache;

// The live source, or a new one whose tracker runs with the process-wide
// hand-tracking configuration; empty when the vendor refuses.
std::shared_ptr<HandTrackingDataSource> AcquireHandTrackingDataSource();
// The live source or empty; never creates one.
std::shared_ptr<HandTrackingDataSource> FindHandTrackingDataSource();

// Makes `configuration` the one every hand tracker is created with from now
// on (g_HandTrackingConfiguration) and applies it to the live tracker, if
// any, whoever holds it; true without one, false only when the vendor
// refuses.
bool ConfigureHandTracking(const HandTrackingConfiguration& configuration);

}  // namespace veyra::input
