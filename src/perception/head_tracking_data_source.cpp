/*
 * Keeps one vendor head tracker alongside a perception stack and answers head and eye pose queries
 * through a shared source. Acquiring either finds the live source or builds one, whose tracker and
 * head frame id are set up before it is handed out. Head poses are looked up in the stack's
 * current snapshot, while eye poses come from what SetEyePoses last stored, without a vendor call.
 */
#include "perception/head_tracking_data_source.h"

#include "core/host.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"
#include "platform/process_termination.h"

namespace veyra::perception {

HeadTrackingDataSource::HeadTrackingDataSource() {
    m_PerceptionStack = AcquirePerceptionStack();
    m_HeadTrackingApi = platform::AcquireHeadTrackingApi();
}

HeadTrackingDataSource::~HeadTrackingDataSource() {
    if (m_HeadTrackingApi && m_HeadTracker != kInvalidPlatformHandle &&
        !platform::ProcessIsTerminating()) {
        m_HeadTrackingApi->MLHeadTrackingDestroy(m_HeadTracker);
    }
    m_HeadTracker = kInvalidPlatformHandle;
    // The explicit resets fix the order: left to member destruction, the perception stack,
    // declared last, would be dropped before the table.
    m_HeadTrackingApi.reset();
    m_PerceptionStack.reset();
}

bool HeadTrackingDataSource::TryCreateTracker() {
    const platform::HeadTrackingApi& api = *m_HeadTrackingApi;
    if (api.MLHeadTrackingCreate(&m_HeadTracker) != kPlatformOk) {
        Log(kLogError, "[HeadTrackingDataSource] Failed to create the headTracker!");
        return false;
    }
    // When this step fails the tracker already exists and its handle stays set, which is how the
    // destructor knows to destroy it.
    if (api.MLHeadTrackingGetStaticData(m_HeadTracker, &m_HeadFrame) != kPlatformOk) {
        Log(kLogError, "[HeadTrackingDataSource] Failed to populate the headTracker static data");
        return false;
    }
    return true;
}

// A source whose tracker could not start is dropped at once (its destructor
// destroys what was created), so the cache only ever keeps a working one.
std::shared_ptr<HeadTrackingDataSource> AcquireHeadTrackingDataSource() {
    return g_HeadTrackingDataSourceCache.FindOrCreate([] {
        auto source = std::make_shared<HeadTrackingDataSource>();
        if (!source->TryCreateTracker()) source.reset();
        return source;
    });
}

std::shared_ptr<HeadTrackingDataSource> FindHeadTrackingDataSource() {
    return g_HeadTrackingDataSourceCache.Find();
}

bool TryGetHeadPose(std::shared_ptr<HeadTrackingDataSource> source, Pose* pose) {
    if (!source || pose == nullptr) return false;
    // Fails, leaving the pose untouched, while the stack holds no snapshot; TryAcquireSnapshot has
    // to succeed first.
    return TryGetPose(source->m_PerceptionStack, "snaphost headpose", &source->m_HeadFrame, pose);
}

bool GetState(std::shared_ptr<HeadTrackingDataSource> source, HeadTrackingState* state) {
    if (!source || state == nullptr) return false;
    return source->m_HeadTrackingApi->MLHeadTrackingGetState(source->m_HeadTracker, state) ==
           kPlatformOk;
}

bool GetMapEvents(std::shared_ptr<HeadTrackingDataSource> source, uint64_t* events) {
    if (!source || events == nullptr) return false;
    return source->m_HeadTrackingApi->MLHeadTrackingGetMapEvents(source->m_HeadTracker, events) ==
           kPlatformOk;
}

bool QueryEyePose(std::shared_ptr<HeadTrackingDataSource> source, uint32_t which, Pose* pose) {
    if (!source || pose == nullptr) return false;
    // One load supplies both operands of a relative pose, so the eye and the centre belong to the
    // same store.
    const EyePoses poses = source->m_EyePoses.Load();
    switch (which) {
        case kCenterEye: *pose = poses.center; return true;
        case kEye0: *pose = poses.eye0; return true;
        case kEye1: *pose = poses.eye1; return true;
        // With an unrotated centre at x = 1.00 and eye 0 at x = 0.97, the relative position is x =
        // -0.03.
        case kEye0RelativeToCenter: *pose = RelativePose(poses.eye0, poses.center); return true;
        case kEye1RelativeToCenter: *pose = RelativePose(poses.eye1, poses.center); return true;
        default: return false;
    }
}

bool QueryEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source, EyePoses* poses) {
    if (!source || poses == nullptr) return false;
    *poses = source->m_EyePoses.Load();
    return true;
}

void SetEyePoses(const std::shared_ptr<HeadTrackingDataSource>& source, const Pose& eye0,
                 const Pose& eye1) {
    if (source) source->m_EyePoses.Store(eye0, eye1);
}

}  // namespace veyra::perception
