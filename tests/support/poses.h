// Poses as the unit perception tests compare them: one pose against another,
// component by component; the marker transform the tests place in the
// simulated snapshot with the host pose it must come out as; and the pose a
// query that finds nothing must leave as it was. (The binary tests keep the
// host's own pose record and compare it themselves.)
#pragma once

#include <gtest/gtest.h>

#include "core/pose.h"

// Rotation x, y, z, w then position x, y, z, in the vendor's right-handed
// convention (the simulator's frame transform).
inline constexpr float kMarkerTransform[7] = {0.1f, 0.2f, 0.3f, 0.9f, 1.0f, 2.0f, 3.0f};
// The same in the host's convention: position z, rotation z and w negated.
inline constexpr Pose kMarkerHostPose{{1.0f, 2.0f, -3.0f}, {0.1f, 0.2f, -0.3f, -0.9f}};

inline constexpr Pose kUntouchedPose{{7, 7, 7}, {7, 7, 7, 7}};

// A tolerance of 0 asks for equal components.
inline void ExpectPoseNear(const Pose& actual, const Pose& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual.position[i], expected.position[i], tolerance) << "p" << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual.rotation[i], expected.rotation[i], tolerance) << "q" << i;
}

inline void ExpectPoseUntouched(const Pose& pose) { ExpectPoseNear(pose, kUntouchedPose, 0.0f); }
