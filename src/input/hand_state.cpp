// A hand's state report: key pose data, wrist points, and the bones built
// from the static key points.
//
// Threads: the thread on which the host drives its subsystems.
#include "core/host.h"
#include "input/device_layouts.h"
#include "input/feature_index_tables.h"
#include "input/input_provider.h"
#include "perception/pose_query.h"

namespace veyra::input {

namespace {

// Which of a finger's four key points feeds each bone, Metacarpal to Tip.
constexpr int kThumbKeyPoint[5] = {2, 2, 2, 1, 0};
constexpr int kFingerKeyPoint[5] = {3, 3, 3, 2, 0};

constexpr const char* kWristTags[2][3] = {
    {"left wrist center", "left wrist ulnar", "left wrist radial"},
    {"right wrist center", "right wrist ulnar", "right wrist radial"},
};

// The wrist points found in this update's snapshot; one that is invalid or
// not found stays unwritten.
void ReportWristPoints(HostInput& host, void* state,
                       const std::shared_ptr<perception::PerceptionStack>& stack, Hand hand,
                       const HandStaticBlock& keyPoints) {
    const KeyPointRecord* wrist[3] = {&keyPoints.wristCenter, &keyPoints.wristUlnar,
                                      &keyPoints.wristRadial};
    const uint32_t feature[3] = {kHandWristCenter, kHandWristUlnar, kHandWristRadial};
    const uint32_t* index = g_FeatureIndices.hand;
    for (int w = 0; w < 3; ++w) {
        Pose pose{};
        if (wrist[w]->valid != 0 &&
            perception::TryGetPose(stack, kWristTags[hand][w], &wrist[w]->frame, &pose)) {
            host.SetAxis3D(state, index[feature[w]], pose.position);
        }
    }
}

// The vendor's key-pose figures and holding flag as given, then the tracking
// state: a hand reads tracked while it shows a key pose.
void ReportKeyPoseData(HostInput& host, void* state, const HandState& data, bool tracked) {
    const uint32_t* index = g_FeatureIndices.hand;
    host.SetCustom(state, index[kHandKeyPoseConfidence], data.keyPoseConfidence,
                   sizeof(data.keyPoseConfidence));
    host.SetCustom(state, index[kHandKeyPoseConfidenceFiltered], data.keyPoseConfidenceFiltered,
                   sizeof(data.keyPoseConfidenceFiltered));
    host.SetCustom(state, index[kHandKeyPointsMask], data.keyPointsMask,
                   sizeof(data.keyPointsMask));
    host.SetBoolean(state, index[kHandIsHoldingControl], BooleanValue(data.isHoldingControl));
    host.SetDiscrete(state, index[kHandTrackingState], 3);
    host.SetBoolean(state, index[kHandIsTracked], tracked ? 1 : 0);
}

// The hand centre's pose and each bone's, from its key point; an invalid key
// point leaves its pose at zero. False when a valid one has no pose in the
// snapshot.
bool TryGetHandTransforms(const std::shared_ptr<perception::PerceptionStack>& stack,
                          const HandStaticBlock& keyPoints, Pose& root,
                          Pose (&bones)[kBonesPerHand]) {
    if (keyPoints.handCenter.valid != 0 &&
        !perception::TryGetPose(stack, "hand center", &keyPoints.handCenter.frame, &root)) {
        return false;
    }
    for (int f = 0; f < kFingerCount; ++f) {
        for (int b = 0; b < 5; ++b) {
            const int keyPoint = f == 0 ? kThumbKeyPoint[b] : kFingerKeyPoint[b];
            const KeyPointRecord& point = keyPoints.fingers[f][keyPoint];
            if (point.valid != 0 &&
                !perception::TryGetPose(stack, nullptr, &point.frame, &bones[5 * f + b])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// A hand that is not connected has no state; only regular updates carry one.
int32_t InputProvider::ReportHandState(Hand hand, uint32_t type, void* state) {
    if (m_HandsConnected == 0) return 1;
    if (type != 0) return 0;
    const HandState& data = m_HandData.hands[hand];
    const HandStaticBlock& keyPoints = m_HandStaticData.hands[hand];
    const uint32_t* index = g_FeatureIndices.hand;
    HostInput& host = *m_Host;

    // The key pose is kept for the gesture code before anything is reported.
    m_LastKeyPose[hand].store(data.keyPose, std::memory_order_relaxed);
    const bool tracked = data.keyPose != kNoKeyPose;
    host.SetAxis1D(state, index[kHandConfidence], data.handConfidence);
    host.SetAxis3D(state, index[kHandNormalizedCenter], data.normalizedCenter);
    ReportWristPoints(host, state, m_PerceptionStack, hand, keyPoints);
    ReportKeyPoseData(host, state, data, tracked);
    if (!tracked) return 0;

    Pose root{};
    Pose bones[kBonesPerHand]{};
    if (!TryGetHandTransforms(m_PerceptionStack, keyPoints, root, bones)) {
        Log(kLogError, "[XRInput] Error getting hand transforms for %s hand",
            hand == kLeft ? "left" : "right");
        return 1;
    }
    // The skeleton: the hand's pose, each bone with its parent, then the
    // hand's list of bones.
    host.SetAxis3D(state, index[kHandCenter], root.position);
    host.SetRotation(state, index[kHandRotation], root.rotation);
    for (uint32_t k = 0; k < kBonesPerHand; ++k) {
        BoneValue bone{};
        bone.parent = m_BoneParent[hand][k];
        for (int i = 0; i < 3; ++i) bone.position[i] = bones[k].position[i];
        for (int i = 0; i < 4; ++i) bone.rotation[i] = bones[k].rotation[i];
        host.SetBone(state, m_BoneIndex[hand][k], &bone);
    }
    HandValue value{};
    value.root = kNoBone;
    for (uint32_t k = 0; k < kBonesPerHand; ++k) value.bones[k] = m_BoneIndex[hand][k];
    host.SetHand(state, m_HandDataIndex[hand], &value);
    return 0;
}

}  // namespace veyra::input
