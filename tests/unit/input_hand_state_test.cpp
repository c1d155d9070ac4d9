// The hands: connecting with the hand source one update before their data
// is read, the key pose 9 rule, bones from the key-point table, wrist points
// and the hand value.
#include <gtest/gtest.h>

#include <array>

#include "input/hand_tracking_data_source.h"
#include "simdevice/perception_control.h"
#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

using Connections = std::vector<std::pair<char, uint32_t>>;
using Floats3 = std::array<float, 3>;

// Features that depend on the key-point transforms: the hand's centre, its value and two sample
// bones. The tests use them to show that nothing of this group was written.
const char* const kBoneFeatures[] = {"Center", "Rotation", "HandData", "BoneThumbMetacarpal",
                                     "BonePinkyTip"};

// Device 3 is the left hand and 4 the right. Both exist only while a hand source is held, which is
// why the fixture keeps one for the whole test.
class InputHandStateTest : public InputProviderFixture {
protected:
    // The order matters: the source must exist before the update that connects the hands, and the
    // hands are described only after that. The tests then start with the hands connected but no
    // hand data read.
    void SetUp() override {
        InputProviderFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        m_Hands = AcquireHandTrackingDataSource();
        ASSERT_TRUE(m_Hands);
        ASSERT_EQ(m_Host.UpdateFrame(), 0);  // connects the hands
        ASSERT_EQ(m_Host.Describe(3), 0);
        ASSERT_EQ(m_Host.Describe(4), 0);
    }
    // The source is released before the provider is torn down.
    void TearDown() override {
        m_Hands.reset();
        InputProviderFixture::TearDown();
    }

    // Returns the report's result because some tests expect a refusal. The frame update is checked
    // with EXPECT, since ASSERT cannot be used in a function that returns a value.
    int32_t Update(uint32_t id) {
        m_Host.ClearValues();
        EXPECT_EQ(m_Host.UpdateFrame(), 0);
        return m_Host.Report(id, 0);
    }

    // Every key point of the left hand at x = its number.
    void PinLeftKeyPoints() {
        // The x of a written position then names the key point it was read from. Z changes sign on
        // the way out, so point 23 arrives as (23, 1, -2).
        for (uint32_t point = 0; point < 24; ++point) {
            uint64_t first = 0, second = 0;
            sim_hand_key_point_frame(0, point, &first, &second);
            const float transform[7] = {0, 0, 0, 1, float(point), 1.0f, 2.0f};
            sim_set_frame_transform(first, second, transform);
        }
    }

    const TestValue& V(uint32_t id, const char* feature) { return m_Host.Value(id, feature); }

    std::shared_ptr<HandTrackingDataSource> m_Hands;
};

// The update that connects the hands reads nothing. Static data and hand data are first read by
// the next update, and a report in between succeeds with the hand untracked.
TEST_F(InputHandStateTest, HandsConnectOneUpdateBeforeTheirDataIsRead) {
    EXPECT_EQ(m_Host.Connections(), (Connections{{'+', 2}, {'+', 3}, {'+', 4}}));
    EXPECT_EQ(sim_call_count("MLHandTrackingGetStaticData"), 0u);
    EXPECT_EQ(sim_call_count("MLHandTrackingGetDataEx"), 0u);
    // Reported before any data was read: an absent hand, no bones.
    ASSERT_EQ(m_Host.Report(3, 0), 0);
    EXPECT_EQ(V(3, "IsTracked").As<uint8_t>(), 0);
    EXPECT_EQ(V(3, "BoneThumbMetacarpal").sets, 0u);
    // Key pose 9 is also the value held before any data has been read, so it cannot be told apart
    // from a reported 9.
    EXPECT_EQ(Provider()->LastKeyPose(kLeft), 9u);
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(sim_call_count("MLHandTrackingGetStaticData"), 1u);
    EXPECT_EQ(sim_call_count("MLHandTrackingGetDataEx"), 1u);

    // The source going disconnects both hands, which then refuse reports.
    m_Hands.reset();
    // Drops the three connections made during setup, leaving only the disconnects for the
    // comparison.
    m_Host.ClearConnections();
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(m_Host.Connections(), (Connections{{'-', 3}, {'-', 4}}));
    EXPECT_EQ(m_Host.Report(3, 0), 1);
}

// Static data is read before hand data, and its failure ends the hand update, though the frame
// update as a whole still returns 0.
TEST_F(InputHandStateTest, StaticDataFailureSkipsTheDataRead) {
    sim_set_result("MLHandTrackingGetStaticData", 4);
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(m_Trace.Count("[XRInput] failed to get static data for hands!\n"), 1u);
    EXPECT_EQ(sim_call_count("MLHandTrackingGetDataEx"), 0u);
    // Static data has to succeed again, or the second failure would never be reached.
    sim_clear_result("MLHandTrackingGetStaticData");
    sim_set_result("MLHandTrackingGetDataEx", 4);
    ASSERT_EQ(m_Host.UpdateFrame(), 0);
    EXPECT_EQ(m_Trace.Count("[XRInput] failed to get data for hands!\n"), 1u);
}

// Key pose 9 means no hand: IsTracked is 0 and the bones are skipped. The tracking state still
// reads 3, and the confidence and the key-point mask are still written.
TEST_F(InputHandStateTest, KeyPoseNineIsUntrackedWithoutBones) {
    sim_hand_set_key_pose(0, 9);
    ASSERT_EQ(Update(3), 0);
    EXPECT_EQ(V(3, "IsTracked").As<uint8_t>(), 0);
    EXPECT_EQ(V(3, "TrackingState").As<uint32_t>(), 3u);
    EXPECT_EQ(V(3, "HandConfidence").sets, 1u);
    EXPECT_EQ(V(3, "KeyPointsMask").size, 24u);
    for (const char* feature : kBoneFeatures) EXPECT_EQ(V(3, feature).sets, 0u) << feature;
    EXPECT_EQ(Provider()->LastKeyPose(kLeft), 9u);
    EXPECT_EQ(m_Host.Report(3, 1), 0);  // other update types write nothing
}

// Walks through each group of features for a tracked left hand. The pinned positions make a wrong
// key point show up as a wrong x.
TEST_F(InputHandStateTest, TrackedHandWritesEveryFeature) {
    sim_hand_set_key_pose(0, 2);
    sim_hand_set_confidence(0, 0.6f);
    PinLeftKeyPoints();
    ASSERT_EQ(Update(3), 0);
    EXPECT_EQ(Provider()->LastKeyPose(kLeft), 2u);
    uint32_t keyPose = 0;
    EXPECT_TRUE(TryGetLastKeyPose(kLeft, &keyPose));
    EXPECT_EQ(keyPose, 2u);
    // The last key pose is kept for each hand and changes when that hand is reported, not when the
    // frame is updated. The right hand therefore still has its starting value.
    EXPECT_TRUE(TryGetLastKeyPose(kRight, &keyPose));
    EXPECT_EQ(keyPose, 9u);  // not reported yet
    // A hand other than left or right, or a null result pointer, is refused with false.
    EXPECT_FALSE(TryGetLastKeyPose(static_cast<Hand>(2), &keyPose));
    EXPECT_FALSE(TryGetLastKeyPose(kLeft, nullptr));
    EXPECT_EQ(V(3, "IsTracked").As<uint8_t>(), 1);
    EXPECT_EQ(V(3, "HandConfidence").As<float>(), 0.6f);
    EXPECT_EQ(V(3, "KeyPoseConfidence").size, 40u);
    EXPECT_EQ(V(3, "KeyPoseConfidenceFiltered").size, 40u);
    EXPECT_EQ(V(3, "Wrist Center").As<Floats3>(), (Floats3{20.0f, 1.0f, -2.0f}));
    EXPECT_EQ(V(3, "Wrist Ulnar").As<Floats3>()[0], 21.0f);
    EXPECT_EQ(V(3, "Wrist Radial").As<Floats3>()[0], 22.0f);
    EXPECT_EQ(V(3, "Center").As<Floats3>(), (Floats3{23.0f, 1.0f, -2.0f}));

    // Bone of finger f, bone b reads key point 4f + table[b].
    const int thumb[5] = {2, 2, 2, 1, 0};
    // The first three bones of a finger share one key point, as a finger has five bones but only
    // four points. Index finger, f = 1: bones 0 to 2 read point 7, bone 3 reads 6 and bone 4 reads
    // 4. The thumb uses 2, 2, 2, 1, 0.
    const int other[5] = {3, 3, 3, 2, 0};
    InputProvider& provider = *Provider();
    const std::vector<TestFeature>& features = m_Host.Definition(3).features;
    for (uint32_t k = 0; k < 25; ++k) {
        const uint32_t f = k / 5, b = k % 5;
        // The bone index is a position in the device's feature list, so the name is looked up
        // there instead of being spelled out for 25 bones.
        const TestValue& value = V(3, features[provider.m_BoneIndex[kLeft][k]].name.c_str());
        const BoneValue bone = value.As<BoneValue>();
        EXPECT_EQ(bone.position[0], float(4 * f + (f == 0 ? thumb[b] : other[b]))) << k;
        EXPECT_EQ(bone.parent, provider.m_BoneParent[kLeft][k]);
    }
    const HandValue hand = V(3, "HandData").As<HandValue>();
    // The root holds all ones instead of a feature index, while the bones hold the same indices as
    // the provider's own table.
    EXPECT_EQ(hand.root, 0xFFFFFFFFu);
    for (uint32_t k = 0; k < 25; ++k) EXPECT_EQ(hand.bones[k], provider.m_BoneIndex[kLeft][k]);
}

TEST_F(InputHandStateTest, InvalidKeyPointsGiveZeroBonesAndUnwrittenWrists) {
    sim_hand_set_key_pose(1, 0);
    // Point 7 feeds the first three bones of the index finger, so the metacarpal is affected while
    // the distal bone, which reads point 6, is not.
    sim_hand_set_key_point_valid(1, 4 + 3, 0);  // index finger, key point 3
    sim_hand_set_key_point_valid(1, 21, 0);     // wrist ulnar
    ASSERT_EQ(Update(4), 0);
    const BoneValue metacarpal = V(4, "BoneIndexMetacarpal").As<BoneValue>();
    EXPECT_EQ(metacarpal.position[0], 0.0f);
    // The whole bone is zero, including the rotation's w, so it is not an identity rotation. It
    // still counts as written, unlike an invalid wrist point, which is left out.
    EXPECT_EQ(metacarpal.rotation[3], 0.0f);
    EXPECT_EQ(V(4, "BoneIndexMetacarpal").sets, 1u);
    EXPECT_NE(V(4, "BoneIndexDistal").As<BoneValue>().rotation[3], 0.0f);
    EXPECT_EQ(V(4, "Wrist Ulnar").sets, 0u);
    EXPECT_EQ(V(4, "Wrist Radial").sets, 1u);
}

// A key point that is valid but whose frame cannot be found is an error, not a zero bone. The
// report fails and none of the checked bone features is written.
TEST_F(InputHandStateTest, FailedBoneLookupStopsBeforeAnyBone) {
    sim_hand_set_key_pose(1, 1);
    uint64_t first = 0, second = 0;
    sim_hand_key_point_frame(1, 0, &first, &second);  // thumb tip
    sim_remove_frame(first, second);
    EXPECT_EQ(Update(4), 1);
    EXPECT_EQ(m_Trace.Count("[XRInput] Error getting hand transforms for %s hand"), 1u);
    // The count above matches the format string. This line checks the finished text and so that
    // the right hand is named.
    EXPECT_EQ(m_Trace.Lines().back().text,
              "[XRInput] Error getting hand transforms for right hand");
    for (const char* feature : kBoneFeatures) EXPECT_EQ(V(4, feature).sets, 0u) << feature;
    EXPECT_EQ(V(4, "IsTracked").As<uint8_t>(), 1);  // written before the transforms
}

}  // namespace
