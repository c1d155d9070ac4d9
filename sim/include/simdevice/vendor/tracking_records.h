// Records of the simulated hand and eye trackers: the per-frame hand data,
// the hands' key points, the hand-tracking configuration, and the eye
// tracking state and coordinate frames.
//
// The vendor's side of the plug-in boundary, defined here a second time,
// independently, from the binary conventions and the record tables; alike the
// plug-in's own definitions on purpose, so that a test can catch a wrong
// layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simdevice/vendor/conventions.h"

namespace simdevice::vendor {

inline constexpr uint32_t kNoKeyPose = 9;  // no hand seen

struct HandState {
    uint32_t keyPose;
    float handConfidence;
    float keyPoseConfidence[10];
    float keyPoseConfidenceFiltered[10];
    uint8_t keyPointsMask[24];
    float normalizedCenter[3];
    uint8_t isHoldingControl;
    uint8_t unread125[3];
};
static_assert(sizeof(HandState) == 128);
static_assert(offsetof(HandState, keyPose) == 0);
static_assert(offsetof(HandState, handConfidence) == 4);
static_assert(offsetof(HandState, keyPoseConfidence) == 8);
static_assert(offsetof(HandState, keyPoseConfidenceFiltered) == 48);
static_assert(offsetof(HandState, keyPointsMask) == 88);
static_assert(offsetof(HandState, normalizedCenter) == 112);
static_assert(offsetof(HandState, isHoldingControl) == 124);

// Filled by MLHandTrackingGetDataEx.
struct HandTrackingData {
    uint32_t unread0;
    HandState hands[2];  // left, right
    uint8_t unread260[4];
};
static_assert(sizeof(HandTrackingData) == 264);
static_assert(offsetof(HandTrackingData, hands[0]) == 4);
static_assert(offsetof(HandTrackingData, hands[1]) == 132);

struct KeyPointRecord {
    FrameUid frame;
    uint8_t valid;
    uint8_t unread17[7];
};
static_assert(sizeof(KeyPointRecord) == 24);
static_assert(offsetof(KeyPointRecord, frame) == 0);
static_assert(offsetof(KeyPointRecord, valid) == 16);

// One hand's 1152 bytes: four key points per finger, thumb to pinky, then
// the wrist's three and the hand centre.
struct HandStaticBlock {
    uint8_t unread0[576];
    KeyPointRecord fingers[5][4];
    KeyPointRecord wristCenter;
    KeyPointRecord wristUlnar;
    KeyPointRecord wristRadial;
    KeyPointRecord handCenter;
};
static_assert(sizeof(HandStaticBlock) == 1152);
static_assert(offsetof(HandStaticBlock, fingers[0]) == 576);
static_assert(offsetof(HandStaticBlock, fingers[1]) == 672);
static_assert(offsetof(HandStaticBlock, fingers[2]) == 768);
static_assert(offsetof(HandStaticBlock, fingers[3]) == 864);
static_assert(offsetof(HandStaticBlock, fingers[4]) == 960);
static_assert(offsetof(HandStaticBlock, wristCenter) == 1056);
static_assert(offsetof(HandStaticBlock, wristUlnar) == 1080);
static_assert(offsetof(HandStaticBlock, wristRadial) == 1104);
static_assert(offsetof(HandStaticBlock, handCenter) == 1128);

// Filled by MLHandTrackingGetStaticData.
struct HandStaticData {
    HandStaticBlock hands[2];  // left, right
};
static_assert(sizeof(HandStaticData) == 2304);
static_assert(offsetof(HandStaticData, hands[1]) == 1152);

// Passed through unchanged by the plug-in; the device keeps its bytes.
struct HandTrackingConfiguration {
    uint8_t switches[10];
    uint8_t byte10;
    uint8_t byte11;
    uint32_t value12;
    uint32_t value16;
};
static_assert(sizeof(HandTrackingConfiguration) == 20);
static_assert(offsetof(HandTrackingConfiguration, switches) == 0);
static_assert(offsetof(HandTrackingConfiguration, byte10) == 10);
static_assert(offsetof(HandTrackingConfiguration, byte11) == 11);
static_assert(offsetof(HandTrackingConfiguration, value12) == 12);
static_assert(offsetof(HandTrackingConfiguration, value16) == 16);

// A 64-byte area of which the device writes the named fields.
struct EyeTrackingState {
    float fixationConfidence;
    float leftCenterConfidence;
    float rightCenterConfidence;
    uint8_t leftBlink;
    uint8_t rightBlink;
    uint8_t unwritten14[6];
    uint32_t calibrationStatus;
    uint8_t unwritten24[40];
};
static_assert(sizeof(EyeTrackingState) == 64);
static_assert(offsetof(EyeTrackingState, fixationConfidence) == 0);
static_assert(offsetof(EyeTrackingState, leftCenterConfidence) == 4);
static_assert(offsetof(EyeTrackingState, rightCenterConfidence) == 8);
static_assert(offsetof(EyeTrackingState, leftBlink) == 12);
static_assert(offsetof(EyeTrackingState, rightBlink) == 13);
static_assert(offsetof(EyeTrackingState, calibrationStatus) == 20);

struct EyeTrackingStaticData {
    FrameUid fixation;
    FrameUid leftCenter;
    FrameUid rightCenter;
};
static_assert(sizeof(EyeTrackingStaticData) == 48);
static_assert(offsetof(EyeTrackingStaticData, fixation) == 0);
static_assert(offsetof(EyeTrackingStaticData, leftCenter) == 16);
static_assert(offsetof(EyeTrackingStaticData, rightCenter) == 32);

}  // namespace simdevice::vendor
