// The vendor's eye tracking records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_types.h"

// Filled by MLEyeTrackingGetState; a 64-byte area the caller zeroes.
struct EyeTrackingState {
    float fixationConfidence;
    float leftCenterConfidence;
    float rightCenterConfidence;
    uint8_t leftBlink;
    uint8_t rightBlink;
    uint8_t reserved14[6];
    uint32_t calibrationStatus;
    uint8_t reserved24[40];
};
static_assert(sizeof(EyeTrackingState) == 64);
static_assert(offsetof(EyeTrackingState, leftCenterConfidence) == 4);
static_assert(offsetof(EyeTrackingState, rightCenterConfidence) == 8);
static_assert(offsetof(EyeTrackingState, leftBlink) == 12);
static_assert(offsetof(EyeTrackingState, rightBlink) == 13);
static_assert(offsetof(EyeTrackingState, calibrationStatus) == 20);

// Filled by MLEyeTrackingGetStaticData: the three eye coordinate frames.
struct EyeTrackingStaticData {
    FrameUid fixation;
    FrameUid leftCenter;
    FrameUid rightCenter;
};
static_assert(sizeof(EyeTrackingStaticData) == 48);
static_assert(offsetof(EyeTrackingStaticData, leftCenter) == 16);
static_assert(offsetof(EyeTrackingStaticData, rightCenter) == 32);
