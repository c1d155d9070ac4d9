#include "perception/pose_math.h"

#include <cmath>

Pose MakePose(Vec3f p, Quatf q) { return Pose{{p.x, p.y, p.z}, {q.x, q.y, q.z, q.w}}; }

Quatf Multiply(Quatf a, Quatf b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Quatf Conjugate(Quatf q) { return {-q.x, -q.y, -q.z, q.w}; }

Vec3f Rotate(Quatf q, Vec3f v) {
    const Quatf r = Multiply(Multiply(q, Quatf{v.x, v.y, v.z, 0.0f}), Conjugate(q));
    return {r.x, r.y, r.z};
}

Pose RelativePose(const Pose& pose, const Pose& base) {
    const Quatf inverse = Conjugate(RotationOf(base));
    const Vec3f e = PositionOf(pose);
    const Vec3f c = PositionOf(base);
    return MakePose(Rotate(inverse, Vec3f{e.x - c.x, e.y - c.y, e.z - c.z}),
                    Multiply(inverse, RotationOf(pose)));
}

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
