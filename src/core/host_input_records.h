// Records the input provider exchanges with the host's input system: the
// provider callback record it registers, the feature value types, and the
// value records the device-state setters take by pointer.
//
// Threads: plain data; the host calls the callbacks on the thread on which it
// drives its subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

// The host's numbering of feature value types (AddFeature).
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

// Fifteen pointer-sized entries; the host calls each with its subsystem
// handle and entry 0 as user data. Null entries are ones the provider leaves
// to the host.
struct InputProviderCallbacks {
    void* userData;                                                          // 0
    int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t type);  // 1
    int32_t (*DescribeDevice)(uint64_t handle, void* userData, uint32_t id, void* def);
    int32_t (*Entry3)(uint64_t handle, void* userData);
    int32_t (*ReportDeviceState)(uint64_t handle, void* userData, uint32_t id, uint32_t type,
                                 void* state);  // 4
    int32_t (*HandleDeviceCommand)(uint64_t handle, void* userData, uint32_t code, uint32_t id,
                                   void* buffer, uint32_t size);  // 5
    void* unused6;
    void* unused7;
    void* unused8;
    void* unused9;
    void* unused10;
    int32_t (*QueryOriginModes)(uint64_t handle, void* userData, uint32_t* modes);  // 11
    int32_t (*QueryOriginMode)(uint64_t handle, void* userData, uint32_t* mode);
    int32_t (*SetOriginMode)(uint64_t handle, void* userData, uint32_t mode);
    int32_t (*Entry14)(uint64_t handle, void* userData);  // 14
};
static_assert(sizeof(InputProviderCallbacks) == 15 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, UpdateFrame) == 1 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, DescribeDevice) == 2 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, Entry3) == 3 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, ReportDeviceState) == 4 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, HandleDeviceCommand) == 5 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, QueryOriginModes) == 11 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, QueryOriginMode) == 12 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, SetOriginMode) == 13 * sizeof(void*));
static_assert(offsetof(InputProviderCallbacks, Entry14) == 14 * sizeof(void*));

inline constexpr uint32_t kNoBone = 0xFFFFFFFFu;
inline constexpr uint32_t kBonesPerHand = 25;

// SetBone: the parent's feature index, then the bone's pose.
struct BoneValue {
    uint32_t parent;  // kNoBone for a finger's first bone
    float position[3];
    float rotation[4];
};
static_assert(sizeof(BoneValue) == 32);
static_assert(offsetof(BoneValue, position) == 4 && offsetof(BoneValue, rotation) == 16);

// SetHand: the root bone (always none) and the 25 bone feature indices,
// finger by finger, Metacarpal to Tip.
struct HandValue {
    uint32_t root;
    uint32_t bones[kBonesPerHand];
};
static_assert(sizeof(HandValue) == 104);
static_assert(offsetof(HandValue, bones) == 4);

// SetEyes: both eye poses, the fixation point and each eye's openness.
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
static_assert(offsetof(EyesValue, leftRotation) == 12);
static_assert(offsetof(EyesValue, rightPosition) == 28);
static_assert(offsetof(EyesValue, rightRotation) == 40);
static_assert(offsetof(EyesValue, fixationPoint) == 56);
static_assert(offsetof(EyesValue, leftOpenness) == 68);
static_assert(offsetof(EyesValue, rightOpenness) == 72);
