#include "perception/pose_math.h"

#include <cmath>

namespace veyra::perception {

Pose CenterEyePose(const Pose& eye0, const Pose& eye1) {
    // The mid position.
    Pose center;
    for (int i = 0; i < 3; ++i) {
        center.position[i] = eye0.position[i] + (eye1.position[i] - eye0.position[i]) * 0.5f;
    }
    // The mid rotation, taken on eye 0's side of the double cover.
    const float* a = eye0.rotation;
    const float* b = eye1.rotation;
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = d < 0.0f ? a[i] - (a[i] + b[i]) * 0.5f : a[i] + (b[i] - a[i]) * 0.5f;
    }
    // Normalised, or the identity when the midpoint has (almost) no length.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i) {
        center.rotation[i] = length < 1e-6f ? kIdentityPose.rotation[i] : q[i] / length;
    }
    return center;
}

}  // namespace veyra::perception
