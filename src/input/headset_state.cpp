// The headset's state report: head pose, eyes, tracking state and the
// tracking-origin updates that map events call for.
//
// Threads: the thread on which the host drives its subsystems.
#include "core/host.h"
#include "input/device_layouts.h"
#include "input/eye_tracking_data_source.h"
#include "input/feature_index_tables.h"
#include "input/input_provider.h"
#include "perception/head_tracking_data_source.h"

namespace veyra::input {

namespace {

constexpr uint64_t kMapEventLost = 1u << 0;
constexpr uint64_t kMapEventRecovered = 1u << 1;
constexpr uint64_t kMapEventNewSession = 1u << 3;

// Writes nothing unless the eye state and all three eye poses are there.
bool ReportEyes(HostInput& host, void* state) {
    std::shared_ptr<EyeTrackingDataSource> eyes = FindEyeTrackingDataSource();
    if (!eyes) return true;
    EyeTrackingState eyeState{};
    if (!eyes->GetState(&eyeState)) {
        Log(kLogError, "[XRInput] Error getting eye tracking state\n");
        return false;
    }
    Pose fixation{}, left{}, right{};
    if (!eyes->GetFixationPoint(&fixation) || !eyes->GetLeftEyeCenter(&left) ||
        !eyes->GetRightEyeCenter(&right)) {
        Log(kLogError, "[XRInput] Error getting eye transforms\n");
        return false;
    }
    const uint32_t* index = g_FeatureIndices.headset;
    host.SetDiscrete(state, index[kHeadEyeCalibrationStatus], eyeState.calibrationStatus);
    host.SetAxis1D(state, index[kHeadFixationConfidence], eyeState.fixationConfidence);
    host.SetAxis1D(state, index[kHeadLeftCenterConfidence], eyeState.leftCenterConfidence);
    host.SetAxis1D(state, index[kHeadRightCenterConfidence], eyeState.rightCenterConfidence);
    EyesValue value{};
    for (int i = 0; i < 3; ++i) {
        value.leftPosition[i] = left.position[i];
        value.rightPosition[i] = right.position[i];
        value.fixationPoint[i] = fixation.position[i];
    }
    for (int i = 0; i < 4; ++i) {
        value.leftRotation[i] = left.rotation[i];
        value.rightRotation[i] = right.rotation[i];
    }
    value.leftOpenness = eyeState.leftBlink != 0 ? 0.0f : 1.0f;
    value.rightOpenness = eyeState.rightBlink != 0 ? 0.0f : 1.0f;
    host.SetEyes(state, index[kHeadEyes], &value);
    return true;
}

void ReportHeadPose(HostInput& host, void* state, const Pose& head) {
    const uint32_t* index = g_FeatureIndices.headset;
    host.SetAxis3D(state, index[kHeadDevicePosition], head.position);
    host.SetRotation(state, index[kHeadDeviceRotation], head.rotation);
    host.SetAxis3D(state, index[kHeadCenterEyePosition], head.position);
    host.SetRotation(state, index[kHeadCenterEyeRotation], head.rotation);
}

}  // namespace

int32_t InputProvider::ReportHeadsetState(uint32_t type, void* state) {
    if (!m_HeadSource) return 1;
    HostInput& host = *m_Host;

    // Head pose: this update's snapshot, or the centre eye of the frame
    // being rendered. Other update types have no pose to write.
    Pose head{};
    bool havePose = false;
    if (type == 0) {
        if (!perception::TryGetHeadPose(m_HeadSource, &head)) return 1;
        havePose = true;
    } else if (type == 1) {
        perception::QueryEyePose(m_HeadSource, perception::kCenterEye, &head);
        havePose = true;
    }

    // Eyes, regular updates only; a failure leaves the whole headset state
    // of this update unwritten.
    if (type == 0 && !ReportEyes(host, state)) return 1;

    ReportHeadTracking(state);
    ReportTrackingOriginUpdates();
    // The head pose is also the centre eye's.
    if (havePose) ReportHeadPose(host, state, head);
    return 0;
}

// The tracking state of the head tracker's mode (0 full, 1 rotation only);
// any other mode asks for a tracking-origin update. Without the vendor's
// state the head reads untracked.
void InputProvider::ReportHeadTracking(void* state) {
    HostInput& host = *m_Host;
    const uint32_t* index = g_FeatureIndices.headset;
    HeadTrackingState tracking{};
    if (!perception::GetState(m_HeadSource, &tracking)) {
        host.SetDiscrete(state, index[kHeadTrackingState], 0);
        host.SetBoolean(state, index[kHeadIsTracked], 0);
        host.SetAxis1D(state, index[kHeadConfidence], 0.0f);
        return;
    }
    uint32_t trackingState = 0;
    uint8_t tracked = 0;
    if (tracking.mode == 0) {
        trackingState = 3;
        tracked = 1;
    } else if (tracking.mode == 1) {
        trackingState = 2;
        tracked = 1;
    } else {
        m_OriginUpdatePending = 1;
    }
    host.SetDiscrete(state, index[kHeadTrackingState], trackingState);
    host.SetBoolean(state, index[kHeadIsTracked], tracked);
    host.SetAxis1D(state, index[kHeadConfidence], tracking.confidence);
}

// The map events tell the host when its tracking origin moved: a recovery
// after a loss or an untracked mode is reported once, a new session twice
// (at once, then with the others).
void InputProvider::ReportTrackingOriginUpdates() {
    uint64_t events = 0;
    if (!perception::GetMapEvents(m_HeadSource, &events)) return;
    HostInput& host = *m_Host;
    uint64_t handle = SubsystemHandle();
    if ((events & kMapEventLost) != 0) m_OriginUpdatePending = 1;
    bool report = (events & kMapEventRecovered) != 0 && m_OriginUpdatePending != 0;
    if ((events & kMapEventNewSession) != 0) {
        host.TrackingOriginUpdated(handle);
        report = true;
    }
    if (report) {
        m_OriginUpdatePending = 0;
        if (host.TrackingOriginUpdated(handle) == 1) {
            Log(kLogError, "[XRInput] Error reporting tracking origin update.");
        }
    }
}

}  // namespace veyra::input
