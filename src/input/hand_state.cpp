// A hand's state report: key pose data, wrist points, and the bones built
// from the static key points.
//
// Threads: the thread on which the host drives its subsystems.
#include "core/host.h"
#include "input/device_layouts.h"
#include "input/feature_index_tables.h"
#include "input/input_provider.h"
#include "perception/pose_query.h"

namespace {

// Which of a finger's four key points feeds each bone, Metacarpal to Tip.
constexpr int kThumbKeyPoint[5] = {2, 2, 2, 1, 0};
constexpr int kFingerKeyPoint[5] = {3, 3, 3, 2, 0};

constexpr const char* kWristTags[2][3] = {
    {"left wrist center", "left wrist ulnar", "left wrist radial"},
    {"right wrist center", "right wrist ulnar", "right wrist radial"},
};

}  // namespace

int32_t InputProvider::ReportHandState(Hand hand, uint32_t type, void* state) {
    // 1.
    if (m_HandsConnected == 0) return 1;
    if (type != 0) return 0;
    const HandState& data = m_HandData.hands[hand];
    const HandStaticBlock& keyPoints = m_HandStaticData.hands[hand];
    const uint32_t* index = g_FeatureIndices.hand;
    HostInput& host = *m_Host;

    // 2. - 4.
    m_LastKeyPose[hand].store(data.keyPose, std::memory_order_relaxed);
    bool tracked = data.keyPose != kNoKeyPose;
    host.SetAxis1D(state, index[kHandConfidence], data.handConfidence);
    host.SetAxis3D(state, index[kHandNormalizedCenter], data.normalizedCenter);

    // 5. A wrist point that is invalid or not found stays unwritten.
    const KeyPointRecord* wrist[3] = {&keyPoints.wristCenter, &keyPoints.wristUlnar,
                                      &keyPoints.wristRadial};
    const uint32_t wristFeature[3] = {kHandWristCenter, kHandWristUlnar, kHandWristRadial};
    for (int w = 0; w < 3; ++w) {
        Pose pose{};
        if (wrist[w]->valid != 0 &&
            TryGetPose(m_PerceptionStack, kWristTags[hand][w], &wrist[w]->frame, &pose)) {
            host.SetAxis3D(state, index[wristFeature[w]], pose.position);
        }
    }

    // 6. - 7.
    host.SetCustom(state, index[kHandKeyPoseConfidence], data.keyPoseConfidence,
                   sizeof(data.keyPoseConfidence));
    host.SetCustom(state, index[kHandKeyPoseConfidenceFiltered], data.keyPoseConfidenceFiltered,
                   sizeof(data.keyPoseConfidenceFiltered));
    host.SetCustom(state, index[kHandKeyPointsMask], data.keyPointsMask,
                   sizeof(data.keyPointsMask));
    host.SetBoolean(state, index[kHandIsHoldingControl], BooleanValue(data.isHoldingControl));
    host.SetDiscrete(state, index[kHandTrackingState], 3);
    host.SetBoolean(state, index[kHandIsTracked], tracked ? 1 : 0);

    // 8.
    if (!tracked) return 0;

    // 9. Transforms; an invalid key point leaves its pose at zero.
    Pose root{};
    Pose bones[kBonesPerHand]{};
    const char* handName = hand == kLeft ? "left" : "right";
    if (keyPoints.handCenter.valid != 0 &&
        !TryGetPose(m_PerceptionStack, "hand center", &keyPoints.handCenter.frame, &root)) {
        Log(kLogError, "[XRInput] Error getting hand transforms for %s hand", handName);
        return 1;
    }
    for (int f = 0; f < kFingerCount; ++f) {
        for (int b = 0; b < 5; ++b) {
            const int keyPoint = f == 0 ? kThumbKeyPoint[b] : kFingerKeyPoint[b];
            const KeyPointRecord& point = keyPoints.fingers[f][keyPoint];
            if (point.valid != 0 &&
                !TryGetPose(m_PerceptionStack, nullptr, &point.frame, &bones[5 * f + b])) {
                Log(kLogError, "[XRInput] Error getting hand transforms for %s hand", handName);
                return 1;
            }
        }
    }

    // 10.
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
