// What the engine's input side exchanges with the input provider: the
// provider callback record it registers, the feature value types, and the
// value records the device-state entries take by pointer (floats are 32-bit,
// engine convention).
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: the thread on which the engine drives its subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veyrahost/boundary/interfaces.h"

namespace veyrahost {

// The engine's numbering of feature value types, as AddFeature takes it.
enum FeatureType : uint32_t {
    kFeatureBoolean = 1,
    kFeatureDiscrete = 2,
    kFeatureAxis1D = 3,
    kFeatureAxis2D = 4,
    kFeatureAxis3D = 5,
    kFeatureRotation = 6,
    kFeatureHand = 7,
    kFeatureBone = 8,
    kFeatureEyes = 9,
};

// Fifteen entries; each callback gets the subsystem handle and `userData`
// first. Null entries are left to the engine.
struct InputProviderCallbacks {
    void* userData;
    int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t updateType);
    int32_t (*DescribeDevice)(uint64_t handle, void* userData, uint32_t id, void* def);
    int32_t (*Entry3)(uint64_t handle, void* userData);
    int32_t (*ReportDeviceState)(uint64_t handle, void* userData, uint32_t id, uint32_t updateType,
                                 void* state);
    int32_t (*HandleDeviceCommand)(uint64_t handle, void* userData, uint32_t code, uint32_t id,
                                   void* buffer, uint32_t size);
    void* unused6;
    void* unused7;
    void* unused8;
    void* unused9;
    void* unused10;
    int32_t (*QueryOriginModes)(uint64_t handle, void* userData, uint32_t* modes);
    int32_t (*QueryOriginMode)(uint64_t handle, void* userData, uint32_t* mode);
    int32_t (*SetOriginMode)(uint64_t handle, void* userData, uint32_t mode);
    int32_t (*Entry14)(uint64_t handle, void* userData);
};
static_assert(sizeof(InputProviderCallbacks) == 15 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, userData) == 0 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, UpdateFrame) == 1 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, DescribeDevice) == 2 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, Entry3) == 3 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, ReportDeviceState) == 4 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, HandleDeviceCommand) == 5 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, QueryOriginModes) == 11 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, QueryOriginMode) == 12 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, SetOriginMode) == 13 * kEntrySize);
static_assert(offsetof(InputProviderCallbacks, Entry14) == 14 * kEntrySize);

inline constexpr uint32_t kNoBone = 0xFFFFFFFFu;
inline constexpr uint32_t kBonesPerHand = 25;

struct BoneValue {
    uint32_t parent;  // feature index of the parent bone, or kNoBone
    float position[3];
    float rotation[4];
};
static_assert(sizeof(BoneValue) == 32);
static_assert(offsetof(BoneValue, parent) == 0);
static_assert(offsetof(BoneValue, position) == 4);
static_assert(offsetof(BoneValue, rotation) == 16);

// The bone feature indices finger by finger (thumb first), each finger's
// bones from the metacarpal to the tip.
struct HandValue {
    uint32_t root;  // always kNoBone
    uint32_t bones[kBonesPerHand];
};
static_assert(sizeof(HandValue) == 104);
static_assert(offsetof(HandValue, root) == 0);
static_assert(offsetof(HandValue, bones) == 4);

struct EyesValue {
    float leftPosition[3];
    float leftRotation[4];
    float rightPosition[3];
    float rightRotation[4];
    float fixationPoint[3];
    float leftOpenness;
    float rightOpenness;
};
static_assert(sizeof(EyesValue) == 76);
static_assert(offsetof(EyesValue, leftPosition) == 0);
static_assert(offsetof(EyesValue, leftRotation) == 12);
static_assert(offsetof(EyesValue, rightPosition) == 28);
static_assert(offsetof(EyesValue, rightRotation) == 40);
static_assert(offsetof(EyesValue, fixationPoint) == 56);
static_assert(offsetof(EyesValue, leftOpenness) == 68);
static_assert(offsetof(EyesValue, rightOpenness) == 72);

}  // namespace veyrahost
