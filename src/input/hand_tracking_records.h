// The vendor's hand tracking records; the hand-tracking configuration has a
// header of its own (input/hand_tracking_configuration.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_types.h"

// ReportHandState compares keyPose with this value: on a match it still reports confidence and
// wrist points, but marks the hand untracked and writes no bones.
inline constexpr uint32_t kNoKeyPose = 9;
inline constexpr int kFingerCount = 5;
inline constexpr int kKeyPointsPerFinger = 4;

// The frame is looked up only when valid is nonzero; otherwise hand_state.cpp leaves a wrist point
// unwritten and a bone's pose at zero.
struct KeyPointRecord {
    FrameUid frame;
    uint8_t valid;
    uint8_t reserved17[7];
};
static_assert(sizeof(KeyPointRecord) == 24);
static_assert(offsetof(KeyPointRecord, valid) == 16);

struct HandState {
    uint32_t keyPose;  // kNoKeyPose: no hand
    float handConfidence;
    float keyPoseConfidence[10];
    float keyPoseConfidenceFiltered[10];
    uint8_t keyPointsMask[24];
    float normalizedCenter[3];
    uint8_t isHoldingControl;
    uint8_t reserved125[3];
};
// The vendor writes straight into this layout, so a shifted field has to stop the build instead of
// being misread at run time.
static_assert(sizeof(HandState) == 128);
static_assert(offsetof(HandState, handConfidence) == 4);
static_assert(offsetof(HandState, keyPoseConfidence) == 8);
static_assert(offsetof(HandState, keyPoseConfidenceFiltered) == 48);
static_assert(offsetof(HandState, keyPointsMask) == 88);
static_assert(offsetof(HandState, normalizedCenter) == 112);
static_assert(offsetof(HandState, isHoldingControl) == 124);

// Filled by MLHandTrackingGetDataEx.
struct HandTrackingData {
    uint32_t reserved0;
    HandState hands[2];  // left, right
    uint8_t reserved260[4];
};
// Four leading bytes, two hands of 128 and four trailing bytes make 264, which puts the right hand
// at 4 + 128 = 132.
static_assert(sizeof(HandTrackingData) == 264);
static_assert(offsetof(HandTrackingData, hands) == 4);
static_assert(offsetof(HandTrackingData, hands) + sizeof(HandState) == 132);

// One hand's static key points.
struct HandStaticBlock {
    uint8_t reserved0[576];
    // Key point k of finger f lies at 576 + 96 * f + 24 * k, so the last finger starts at 960 and
    // the array ends at 1056, where wristCenter begins.
    KeyPointRecord fingers[kFingerCount][kKeyPointsPerFinger];  // Thumb to Pinky
    KeyPointRecord wristCenter;
    KeyPointRecord wristUlnar;
    KeyPointRecord wristRadial;
    KeyPointRecord handCenter;
};
static_assert(sizeof(HandStaticBlock) == 1152);
static_assert(offsetof(HandStaticBlock, fingers) == 576);
static_assert(offsetof(HandStaticBlock, fingers[1]) == 672);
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
