// Quaternion and pose arithmetic on the host's Pose record, as the eye poses
// and the display's culling pass use it. Pure functions; any thread.
#pragma once

#include "core/pose.h"
#include "core/vec3.h"

struct Quatf {
    float x, y, z, w;
};

inline constexpr Pose kIdentityPose{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

inline Vec3f PositionOf(const Pose& pose) {
    return {pose.position[0], pose.position[1], pose.position[2]};
}
inline Quatf RotationOf(const Pose& pose) {
    return {pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.rotation[3]};
}
Pose MakePose(Vec3f position, Quatf rotation);

// Hamilton product a ⊗ b.
Quatf Multiply(Quatf a, Quatf b);
// Negates x, y and z.
Quatf Conjugate(Quatf q);
// The vector part of q ⊗ (v, 0) ⊗ conj(q); q need not have unit length.
Vec3f Rotate(Quatf q, Vec3f v);

// `pose` expressed relative to `base`: position rotate(conj(C.q), E.p - C.p),
// rotation conj(C.q) ⊗ E.q, with E = pose and C = base.
Pose RelativePose(const Pose& pose, const Pose& base);

// The centre eye of two eye poses: the mid position, and the normalised
// midpoint of the rotations on the eye-0 side (eye 1's rotation negated when
// the two lie in opposite hemispheres); identity rotation when the midpoint
// has (almost) no length.
Pose CenterEyePose(const Pose& eye0, const Pose& eye1);
