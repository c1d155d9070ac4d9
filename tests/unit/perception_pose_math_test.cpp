// The host-pose conversion, the relative pose and the centre-eye rule.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "perception/eye_pose_store.h"
#include "perception/pose_math.h"
#include "perception/pose_query.h"
#include "support/poses.h"

using namespace veyra::perception;

namespace {

// Rotation by `angle` radians about the y axis.
Quatf AboutY(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }

}  // namespace

// The tolerance of 0 asks for an exact match: sign flips lose no precision, so any difference
// means other arithmetic took place.
TEST(PerceptionPoseMath, ToHostPoseNegatesZAndW) {
    const PlatformTransform t{{0.1f, 0.2f, 0.3f, 0.9f}, {1.0f, 2.0f, 3.0f}};
    ExpectPoseNear(ToHostPose(t), kMarkerHostPose, 0.0f);
}

TEST(PerceptionPoseMath, ToHostPoseTurnsZeroIntoNegativeZero) {
    const Pose pose = ToHostPose(PlatformTransform{});
    // -0.0f == 0.0f holds, so a plain comparison could not tell a negated zero from a copied one.
    // signbit can, and it would also catch a conversion written as 0 - z, which yields +0.
    EXPECT_TRUE(std::signbit(pose.position[2]));
    EXPECT_TRUE(std::signbit(pose.rotation[2]));
    EXPECT_TRUE(std::signbit(pose.rotation[3]));
    EXPECT_FALSE(std::signbit(pose.position[0]));
    EXPECT_FALSE(std::signbit(pose.rotation[0]));
}

TEST(PerceptionPoseMath, HamiltonProductOrder) {
    // i ⊗ j = k, j ⊗ i = -k.
    const Quatf k = Multiply({1, 0, 0, 0}, {0, 1, 0, 0});
    const Quatf minusK = Multiply({0, 1, 0, 0}, {1, 0, 0, 0});
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ(minusK.z, -1.0f);
    // A quarter turn about y takes +x to -z.
    const Vec3f v = Rotate(AboutY(std::numbers::pi_v<float> / 2), {1, 0, 0});
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
}

TEST(PerceptionPoseMath, RelativePoseOfEqualPosesIsIdentity) {
    const Quatf q = AboutY(0.7f);
    const Pose pose = MakePose({0.3f, 1.6f, -2.0f}, q);
    ExpectPoseNear(RelativePose(pose, pose), kIdentityPose);
}

TEST(PerceptionPoseMath, RelativePoseUndoesTheBaseTransform) {
    // An eye 3 cm to the right of a head turned a quarter about y.
    const Quatf turn = AboutY(std::numbers::pi_v<float> / 2);
    const Pose center = MakePose({1.0f, 1.5f, 0.0f}, turn);
    // The quarter turn takes (0.03, 0, 0) to about (0, 0, -0.03), which puts the eye at (1, 1.5,
    // -0.03). RelativePose has to turn that difference back into (0.03, 0, 0).
    const Vec3f offset = Rotate(turn, {0.03f, 0.0f, 0.0f});
    // The eye is turned by pi/2 + 0.1 in all; once the centre's quarter turn is undone, 0.1 must
    // remain.
    const Quatf eyeRotation = Multiply(turn, AboutY(0.1f));
    const Pose eye = MakePose({1.0f + offset.x, 1.5f + offset.y, offset.z}, eyeRotation);
    const Pose relative = RelativePose(eye, center);
    const Quatf local = AboutY(0.1f);
    ExpectPoseNear(relative, MakePose({0.03f, 0.0f, 0.0f}, local));
}

TEST(PerceptionPoseMath, CenterEyeIsTheMidPoseOnEyeZerosSide) {
    struct Case {
        const char* name;
        Quatf q0, q1;
        Quatf expected;
    };
    const Quatf a = AboutY(0.2f);
    const Quatf b = AboutY(0.4f);
    const Quatf mid = AboutY(0.3f);
    // -q is the same rotation as q. The dot product of a and b is cos(0.1), about 0.995, and
    // negating b makes it negative; summed unflipped, the two would nearly cancel instead of
    // giving the turn of 0.3.
    const Quatf minusB{-b.x, -b.y, -b.z, -b.w};
    const Case cases[] = {
        {"same hemisphere", a, b, mid},
        {"opposite hemispheres", a, minusB, mid},  // d < 0: eye 1 taken as b
        {"q and -q", a, {-a.x, -a.y, -a.z, -a.w}, a},
        {"both all zero", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}},
        {"tiny rotations", {0, 0, 0, 1e-7f}, {0, 0, 0, 1e-7f}, {0, 0, 0, 1}},
        {"unnormalised eyes", {0, 0, 0, 2}, {0, 0, 0, 2}, {0, 0, 0, 1}},
    };
    // The positions are the same in each case, and the midpoint of x = -0.03 and 0.03 is 0, so the
    // cases differ in rotation alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pose eye0 = MakePose({-0.03f, 1.6f, 0.0f}, c.q0);
        const Pose eye1 = MakePose({0.03f, 1.6f, 0.0f}, c.q1);
        ExpectPoseNear(CenterEyePose(eye0, eye1), MakePose({0.0f, 1.6f, 0.0f}, c.expected));
    }
}

TEST(PerceptionPoseMath, EyePoseStoreStartsAtIdentityAndStoresTheCentreEye) {
    EyePoseStore store;
    const EyePoses initial = store.Load();
    ExpectPoseNear(initial.center, kIdentityPose, 0.0f);
    ExpectPoseNear(initial.eye0, kIdentityPose, 0.0f);
    ExpectPoseNear(initial.eye1, kIdentityPose, 0.0f);

    const Pose eye0 = MakePose({-0.03f, 0.0f, 0.0f}, AboutY(0.2f));
    const Pose eye1 = MakePose({0.05f, 0.0f, 0.0f}, AboutY(0.4f));
    // The offsets are uneven so that the centre moves off its initial identity: (-0.03 + 0.05) / 2
    // = 0.01, turned by 0.3. The eyes must come back exactly, while the computed centre gets the
    // default tolerance.
    store.Store(eye0, eye1);
    const EyePoses stored = store.Load();
    ExpectPoseNear(stored.eye0, eye0, 0.0f);
    ExpectPoseNear(stored.eye1, eye1, 0.0f);
    ExpectPoseNear(stored.center, MakePose({0.01f, 0.0f, 0.0f}, AboutY(0.3f)));
}
