// The shared head tracker, and the three eye poses the display stores each
// frame for the input provider and the display's later steps.
//
// Threads: any; reference counts are atomic. Eye poses are written on the
// graphics thread and read on the input thread under the source's eye-pose
// lock, so a reader never sees a half-written pose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/pose.h"
#include "core/weak_cache.h"
#include "perception/eye_pose_store.h"
#include "platform/api_tables.h"
#include "platform/platform_types.h"

// Filled by MLHeadTrackingGetState; a 64-byte area the caller zeroes.
struct HeadTrackingState {
    uint32_t mode;
    float confidence;
    uint8_t reserved[56];
};
static_assert(sizeof(HeadTrackingState) == 64);
static_assert(offsetof(HeadTrackingState, confidence) == 4);

namespace veyra::perception {

// Selectors of QueryEyePose.
enum EyePoseSelector : uint32_t {
    kCenterEye = 0,
    kEye0 = 1,
    kEye1 = 2,
    kEye0RelativeToCenter = 0xFFFFFFFFu,
    kEye1RelativeToCenter = 0xFFFFFFFEu,
};

class PerceptionStack;

class HeadTrackingDataSource {
public:
    // Takes perception first of all (kept even when empty), then the head
    // tracking table; creates no tracker.
    HeadTrackingDataSource();
    // Destroys the tracker, then drops the table, then perception.
    virtual ~HeadTrackingDataSource();
    HeadTrackingDataSource(const HeadTrackingDataSource&) = delete;
    HeadTrackingDataSource& operator=(const HeadTrackingDataSource&) = delete;

private:
    friend std::shared_ptr<HeadTrackingDataSource> AcquireHeadTrackingDataSource();
    friend bool TryGetHeadPose(std::shared_ptr<HeadTrackingDataSource> source, Pose* pose);
    friend bool GetState(std::shared_ptr<HeadTrackingDataSource> source, HeadTrackingState* state);
    friend bool GetMapEvents(std::shared_ptr<HeadTrackingDataSource> source, uint64_t* events);
    friend bool QueryEyePose(std::shared_ptr<HeadTrackingDataSource> source, uint32_t which,
                             Pose* pose);
    friend bool QueryEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source,
                              EyePoses* poses);
    friend void SetEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source, const Pose& eye0,
                            const Pose& eye1);

    // The vendor tracker and the head's coordinate frame; false, with a log
    // line, when the vendor refuses either.
    bool TryCreateTracker();

    std::shared_ptr<platform::HeadTrackingApi> m_HeadTrackingApi;
    PlatformHandle m_HeadTracker = kInvalidPlatformHandle;
    FrameUid m_HeadFrame{};
    EyePoseStore m_EyePoses;
    std::shared_ptr<PerceptionStack> m_PerceptionStack;
};

// The live source, if any (core/entry/process_objects.cpp).
extern WeakCache<HeadTrackingDataSource> g_HeadTrackingDataSourceCache;

// The live source, or a new one with its vendor tracker; empty when creation
// fails.
std::shared_ptr<HeadTrackingDataSource> AcquireHeadTrackingDataSource();
// The live source or empty; never creates one.
std::shared_ptr<HeadTrackingDataSource> FindHeadTrackingDataSource();

// Each takes its reference by value and returns false for an empty one.
bool TryGetHeadPose(std::shared_ptr<HeadTrackingDataSource> source, Pose* pose);
bool GetState(std::shared_ptr<HeadTrackingDataSource> source, HeadTrackingState* state);
bool GetMapEvents(std::shared_ptr<HeadTrackingDataSource> source, uint64_t* events);
bool QueryEyePose(std::shared_ptr<HeadTrackingDataSource> source, uint32_t which, Pose* pose);
// The centre eye and both eyes in one read, as one store left them; what
// QueryEyePose answers for each selector follows from them.
bool QueryEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source, EyePoses* poses);

// Stores both eye poses and the centre eye derived from them; nothing without
// a source.
void SetEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source, const Pose& eye0,
                 const Pose& eye1);

}  // namespace veyra::perception
