// The feature layouts of the four kinds of device, in the order the host
// receives them, and DescribeDevice, which hands them to the host.
//
// Threads: the thread on which the host drives its subsystems.
#pragma once

#include <cstdint>

#include "core/host_input_records.h"

namespace veyra::input {

struct FeatureDesc {
    const char* name;
    uint32_t type;  // FeatureType; 0 for a custom feature
    uint32_t size;  // bytes of a custom feature, else 0
    const char* usage;
};

// A Boolean feature's value from one of the vendor's byte booleans: the host
// takes 0 or 1, the vendor's bytes may hold any non-zero value for true.
inline uint8_t BooleanValue(uint8_t vendorByte) { return vendorByte != 0 ? 1 : 0; }

enum HeadsetFeature : uint32_t {
    kHeadTrackingState,
    kHeadIsTracked,
    kHeadConfidence,
    kHeadDevicePosition,
    kHeadDeviceRotation,
    kHeadCenterEyePosition,
    kHeadCenterEyeRotation,
    kHeadEyeCalibrationStatus,
    kHeadFixationConfidence,
    kHeadLeftCenterConfidence,
    kHeadRightCenterConfidence,
    kHeadEyes,
    kHeadsetFeatureCount,
};

enum ControllerFeature : uint32_t {
    kControllerTrackingState,
    kControllerIsTracked,
    kControllerType,
    kControllerDof,
    kControllerDevicePosition,
    kControllerDeviceRotation,
    kControllerCalibrationAccuracy,
    kControllerTouch1Pressed,
    kControllerTouch1Position,
    kControllerTouch1Force,
    kControllerTouch2Pressed,
    kControllerTouch2Position,
    kControllerTouch2Force,
    kControllerTriggerButton,
    kControllerTrigger,
    kControllerBumperButton,
    kControllerBumper,
    kControllerMenu,
    kControllerFeatureCount,
};

// The hand's features before its bones; "HandData" follows the bones.
enum HandFeature : uint32_t {
    kHandTrackingState,
    kHandIsTracked,
    kHandCenter,
    kHandRotation,
    kHandConfidence,
    kHandNormalizedCenter,
    kHandWristCenter,
    kHandWristUlnar,
    kHandWristRadial,
    kHandKeyPoseConfidence,
    kHandKeyPoseConfidenceFiltered,
    kHandKeyPointsMask,
    kHandIsHoldingControl,
    kHandFeatureCount,
};

extern const FeatureDesc kHeadsetLayout[kHeadsetFeatureCount];
extern const FeatureDesc kControllerLayout[kControllerFeatureCount];
extern const FeatureDesc kHandLayout[kHandFeatureCount];

inline constexpr uint32_t kHeadsetCharacteristics = 0x31;
inline constexpr uint32_t kControllerCharacteristics = 0x64;
inline constexpr uint32_t kLeftHandCharacteristics = 0x128;
inline constexpr uint32_t kRightHandCharacteristics = 0x228;

}  // namespace veyra::input
