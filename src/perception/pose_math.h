// Quaternion and pose arithmetic on the host's Pose record, as the eye poses
// and the display's culling pass use it. Pure functions; any thread. The
// small ones are inline: the display's frame runs a dozen products.
#pragma once

#include "core/pose.h"
#include "core/vec3.h"

namespace veyra::perception {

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
inline Pose MakePose(Vec3f p, Quatf q) { return Pose{{p.x, p.y, p.z}, {q.x, q.y, q.z, q.w}}; }

// Hamilton product a ⊗ b.
inline Quatf Multiply(Quatf a, Quatf b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}
// Negates x, y and z.
inline Quatf Conjugate(Quatf q) { return {-q.x, -q.y, -q.z, q.w}; }
// The vector part of q ⊗ (v, 0) ⊗ conj(q); q need not have unit length.
inline Vec3f Rotate(Quatf q, Vec3f v) {
    const Quatf r = Multiply(Multiply(q, Quatf{v.x, v.y, v.z, 0.0f}), Conjugate(q));
    return {r.x, r.y, r.z};
}

// `pose` expressed relative to `base`: position rotate(conj(C.q), E.p - C.p),
// rotation conj(C.q) ⊗ E.q, with E = pose and C = base.
inline Pose RelativePose(const Pose& pose, const Pose& base) {
    const Quatf inverse = Conjugate(RotationOf(base));
    const Vec3f e = PositionOf(pose);
    const Vec3f c = PositionOf(base);
    return MakePose(Rotate(inverse, Vec3f{e.x - c.x, e.y - c.y, e.z - c.z}),
                    Multiply(inverse, RotationOf(pose)));
}

// The centre eye of two eye poses: the mid position, and the normalised
// midpoint of the rotations on the eye-0 side (eye 1's rotation negated when
// the two lie in opposite hemispheres); identity rotation when the midpoint
// has (almost) no length.
Pose CenterEyePose(const Pose& eye0, const Pose& eye1);

}  // namespace veyra::perception
