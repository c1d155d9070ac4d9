// ReportDeviceState: which report a device id gets, and the controller's.
//
// Threads: the thread on which the host drives its subsystems; m_MenuState
// is read under the device lock.
#include "core/host.h"
#include "input/controller_data_source.h"
#include "input/device_layouts.h"
#include "input/feature_index_tables.h"
#include "input/input_provider.h"
#include "perception/pose_query.h"

namespace veyra::input {

namespace {

// Stream mode to tracking state: 0 rotation only, 1 and 2 full.
uint32_t TrackingFromStreamMode(uint32_t mode) {
    if (mode == 0) return 2;
    if (mode == 1 || mode == 2) return 3;
    return 0;
}

uint32_t TrackingFromDof(uint32_t dof) {
    if (dof == 1) return 2;
    if (dof == 2 || dof == 3) return 3;
    return 0;
}

// The valid stream of greatest mode; the earlier one wins a tie.
const ControllerStream* ChooseStream(const ControllerTrackingState& tracking) {
    const ControllerStream* chosen = nullptr;
    int64_t best = -1;
    for (const ControllerStream& stream : tracking.streams) {
        if (stream.valid != 0 && int64_t{stream.mode} > best) {
            chosen = &stream;
            best = stream.mode;
        }
    }
    return chosen;
}

// Buttons and axes, reported on regular updates only; the menu button reads
// pressed for the one update its pulse lasts (input_update.cpp).
void ReportControllerButtons(HostInput& host, void* state, const ControllerInputState& input,
                             uint32_t menu) {
    const uint32_t* index = g_FeatureIndices.controller;
    host.SetBoolean(state, index[kControllerTouch1Pressed], BooleanValue(input.touch1Active));
    host.SetAxis2D(state, index[kControllerTouch1Position], Vec2{input.touch1[0], input.touch1[1]});
    host.SetAxis1D(state, index[kControllerTouch1Force], input.touch1[2]);
    host.SetBoolean(state, index[kControllerTouch2Pressed], BooleanValue(input.touch2Active));
    host.SetAxis2D(state, index[kControllerTouch2Position], Vec2{input.touch2[0], input.touch2[1]});
    host.SetAxis1D(state, index[kControllerTouch2Force], input.touch2[2]);
    host.SetBoolean(state, index[kControllerTriggerButton], input.trigger > 0.0f ? 1 : 0);
    host.SetAxis1D(state, index[kControllerTrigger], input.trigger);
    host.SetBoolean(state, index[kControllerBumperButton], BooleanValue(input.bumper));
    host.SetAxis1D(state, index[kControllerBumper], input.bumper != 0 ? 1.0f : 0.0f);
    host.SetBoolean(state, index[kControllerMenu], menu == 2 ? 1 : 0);
}

}  // namespace

int32_t InputProvider::ReportDeviceState(uint32_t id, uint32_t type, void* state) {
    if (m_Host == nullptr) return 1;
    switch (id) {
        case kController0:
        case kController1: {
            const uint8_t hardware = m_ControllerInput[id].hardwareIndex;
            const ControllerTrackingState* tracking = nullptr;
            if (hardware < 2 && IsTrackerActive(m_ControllerSource)) {
                tracking = &m_ControllerTracking[hardware];
            }
            return ReportControllerState(id, tracking, type, state);
        }
        case kHeadset: return ReportHeadsetState(type, state);
        case kLeftHand: return ReportHandState(kLeft, type, state);
        case kRightHand: return ReportHandState(kRight, type, state);
        default: return 1;
    }
}

int32_t InputProvider::ReportControllerState(uint32_t id, const ControllerTrackingState* tracking,
                                             uint32_t type, void* state) {
    const ControllerInputState& input = m_ControllerInput[id];
    const uint32_t* index = g_FeatureIndices.controller;
    HostInput& host = *m_Host;

    if (type == 0) ReportControllerButtons(host, state, input, MenuState(id));

    // Pose: the best tracker stream, else the input service's own pose.
    Pose pose{};
    const ControllerStream* stream = tracking != nullptr ? ChooseStream(*tracking) : nullptr;
    bool found = false;
    if (stream != nullptr) {
        found =
            perception::TryGetPose(m_PerceptionStack, "controller_stream", &stream->frame, &pose);
        host.SetDiscrete(state, index[kControllerCalibrationAccuracy],
                         tracking->calibrationAccuracy);
    }
    if (!found) {
        PlatformTransform own{};
        for (int i = 0; i < 4; ++i) own.rotation[i] = input.rotation[i];
        for (int i = 0; i < 3; ++i) own.position[i] = input.position[i];
        pose = perception::ToHostPose(own);
    }

    // Tracking state: from the chosen stream even when its lookup failed.
    uint32_t trackingState =
        stream != nullptr ? TrackingFromStreamMode(stream->mode) : TrackingFromDof(input.dof);
    host.SetDiscrete(state, index[kControllerTrackingState], trackingState);

    // The rest of the input service's report, and the pose.
    host.SetBoolean(state, index[kControllerIsTracked], BooleanValue(input.connected));
    host.SetDiscrete(state, index[kControllerType], input.type);
    host.SetDiscrete(state, index[kControllerDof], input.dof);
    host.SetAxis3D(state, index[kControllerDevicePosition], pose.position);
    host.SetRotation(state, index[kControllerDeviceRotation], pose.rotation);
    return 0;
}

uint32_t InputProvider::MenuState(uint32_t id) const {
    std::lock_guard<std::mutex> guard(m_DeviceMutex);
    return m_MenuState[id];
}

}  // namespace veyra::input
