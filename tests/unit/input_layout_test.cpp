// Device layouts as the host receives them, checked against the published
// tables: one table per layout drives every check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

// One expected feature, compared field by field with what the host recorded. Only custom rows
// carry a size: {"KeyPoseConfidence", 0, 40} expects 40, while {"Trigger", 3, 0} expects type 3
// and size 0. The pointers own nothing, so their strings must outlive the row.
struct Row {
    const char* name;
    uint32_t type;  // 0: custom
    uint32_t size;
    const char* usage;
};

// Row order is part of the expectation, because the check pairs row i with feature i. A row
// inserted in the middle shifts every comparison after it.
const std::vector<Row> kHeadset = {
    {"TrackingState", 2, 0, "TrackingState"},
    {"IsTracked", 1, 0, "IsTracked"},
    {"Confidence", 3, 0, "MLHeadConfidence"},
    {"Device - Position", 5, 0, "DevicePosition"},
    {"Device - Rotation", 6, 0, "DeviceRotation"},
    {"CenterEye - Position", 5, 0, "CenterEyePosition"},
    {"CenterEye - Rotation", 6, 0, "CenterEyeRotation"},
    {"Eye - Calibration Status", 2, 0, "MLEyeCalibrationStatus"},
    {"Fixation Point - Confidence", 3, 0, "MLFixationConfidence"},
    {"Eye - Left Center Confidence", 3, 0, "MLEyeLeftCenterConfidence"},
    {"Eye - Right Center Confidence", 3, 0, "MLEyeRightCenterConfidence"},
    {"Eyes", 9, 0, "EyesData"},
};

// Ids 0, 1 and 5 all share this table. Name and usage are separate expectations and often differ:
// "BumperButton" must carry the usage "GripButton".
const std::vector<Row> kController = {
    {"TrackingState", 2, 0, "TrackingState"},
    {"IsTracked", 1, 0, "IsTracked"},
    {"Type", 2, 0, "MLControllerType"},
    {"DOF", 2, 0, "MLControllerDOF"},
    {"DevicePosition", 5, 0, "DevicePosition"},
    {"DeviceRotation", 6, 0, "DeviceRotation"},
    {"CalibrationAccuracy", 2, 0, "MLControllerCalibrationAccuracy"},
    {"TouchPad1Pressed", 1, 0, "Primary2DAxisTouch"},
    {"TouchPad1Position", 4, 0, "Primary2DAxis"},
    {"TouchPad1Force", 3, 0, "MLControllerTouch1Force"},
    {"TouchPad2Pressed", 1, 0, "Secondary2DAxisTouch"},
    {"TouchPad2Position", 4, 0, "Secondary2DAxis"},
    {"TouchPad2Force", 3, 0, "MLControllerTouch2Force"},
    {"TriggerButton", 1, 0, "TriggerButton"},
    {"Trigger", 3, 0, "Trigger"},
    {"BumperButton", 1, 0, "GripButton"},
    {"Bumper", 3, 0, "Grip"},
    {"Menu", 1, 0, "MenuButton"},
};

// HandRows() returns rows that point into these strings, and the rows of both hands are alive
// together. The vector therefore has to stay at file scope and must not change once rows have been
// built from it.
std::vector<std::string> g_BoneNames;  // keeps the rows' strings alive

// Builds 39 rows: 13 fixed ones at indices 0 to 12, 25 bones at 13 to 37, and "HandData" at 38.
// The bone test below relies on the same arithmetic.
std::vector<Row> HandRows() {
    std::vector<Row> rows = {
        {"TrackingState", 2, 0, "TrackingState"},
        {"IsTracked", 1, 0, "IsTracked"},
        {"Center", 5, 0, "DevicePosition"},
        {"Rotation", 6, 0, "DeviceRotation"},
        {"HandConfidence", 3, 0, "MLHandConfidence"},
        {"NormalizedCenter", 5, 0, "MLHandNormalizedCenter"},
        {"Wrist Center", 5, 0, "MLHandWristCenter"},
        {"Wrist Ulnar", 5, 0, "MLHandWristUlnar"},
        {"Wrist Radial", 5, 0, "MLHandWristRadial"},
        {"KeyPoseConfidence", 0, 40, "MLHandKeyPoseConfidence"},
        {"KeyPoseConfidenceFiltered", 0, 40, "MLHandKeyPoseConfidenceFiltered"},
        {"KeyPointsMask", 0, 24, "MLHandKeyPointsMask"},
        {"IsHoldingControl", 1, 0, "MLHandKeyPoseIsHoldingControl"},
    };
    // Only the first call fills the names. Appending again for the second hand could move the
    // strings and leave the first hand's rows pointing at freed memory, besides doubling the
    // bones.
    if (g_BoneNames.empty()) {
        for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Pinky"}) {
            for (const char* bone : {"Metacarpal", "Proximal", "Intermediate", "Distal", "Tip"}) {
                g_BoneNames.push_back(std::string("Bone") + finger + bone);
            }
        }
    }
    // Runs only after all 25 names are in place, since growth of the vector would invalidate a
    // pointer taken earlier. A bone's name and usage are the same text.
    for (const std::string& bone : g_BoneNames) rows.push_back({bone.c_str(), 8, 0, bone.c_str()});
    rows.push_back({"HandData", 7, 0, "HandData"});
    return rows;
}

using Calls = std::vector<std::string>;
// Two accepted orders of the definition-level calls. They differ only in whether the name or the
// characteristics come first; the hands use kNameFirst, the other devices this one.
const Calls kCharacteristicsFirst = {"manufacturer", "entry12", "characteristics", "name"};
const Calls kNameFirst = {"manufacturer", "entry12", "name", "characteristics"};

// The expectations for one device id. The rows are held by value, so each device has its own
// vector, though the strings behind them are shared.
struct Device {
    uint32_t id;
    const char* name;
    uint32_t characteristics;
    std::vector<Row> rows;
    Calls calls;  // the definition-level calls, in order
};

class InputLayoutTest : public InputProviderFixture {};

TEST_F(InputLayoutTest, EveryLayoutMatchesItsTable) {
    const std::vector<Device> devices = {
        {2, "MagicLeap Lightwear", 0x31, kHeadset, kCharacteristicsFirst},
        {0, "MagicLeap Controller", 0x64, kController, kCharacteristicsFirst},
        {1, "MagicLeap Controller", 0x64, kController, kCharacteristicsFirst},
        {5, "MagicLeap Controller", 0x64, kController, kCharacteristicsFirst},  // beyond 4
        {3, "MagicLeapHand - Left", 0x128, HandRows(), kNameFirst},
        {4, "MagicLeapHand - Right", 0x228, HandRows(), kNameFirst},
    };
    // Devices are described one after another, and the trace adds the id to each failure. Without
    // it, a mismatch in the controller table could not be tied to id 0, 1 or 5.
    for (const Device& device : devices) {
        SCOPED_TRACE(device.id);
        ASSERT_EQ(m_Host.Describe(device.id), 0);
        const TestDefinition& def = m_Host.Definition(device.id);
        EXPECT_EQ(def.manufacturer, "Magic Leap");
        // The braces make a vector holding the single element 0, not an empty one, so entry12 must
        // have been called exactly once with 0.
        EXPECT_EQ(def.entry12, std::vector<uint32_t>{0});
        EXPECT_EQ(def.name, device.name);
        EXPECT_EQ(def.characteristics, device.characteristics);
        EXPECT_EQ(def.calls, device.calls);
        // Asserted rather than expected, because the loop indexes features by row number and would
        // read past the end if the definition were shorter.
        ASSERT_EQ(def.features.size(), device.rows.size());
        for (size_t i = 0; i < device.rows.size(); ++i) {
            const Row& row = device.rows[i];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(def.features[i].name, row.name);
            EXPECT_EQ(def.features[i].type, row.type);
            EXPECT_EQ(def.features[i].size, row.size);
            EXPECT_EQ(def.features[i].usages, std::vector<std::string>{row.usage});
        }
    }
}

TEST_F(InputLayoutTest, BonesAreNamedOnceAndChainedPerFinger) {
    ASSERT_EQ(m_Host.Describe(3), 0);
    ASSERT_EQ(m_Host.Describe(4), 0);
    InputProvider& provider = *Provider();
    ASSERT_EQ(provider.m_BoneNames.size(), 25u);
    // Keeps the address of the first name's characters, not a copy. The comparison after the next
    // Describe then shows that the string was neither rebuilt nor moved.
    const char* firstName = provider.m_BoneNames[0].c_str();
    ASSERT_EQ(m_Host.Describe(3), 0);  // again: same names, same indices
    EXPECT_EQ(provider.m_BoneNames.size(), 25u);
    EXPECT_EQ(provider.m_BoneNames[0].c_str(), firstName);

    for (uint32_t hand = 0; hand < 2; ++hand) {
        // Bone k has index 13 + k, and its parent is the bone before it unless it starts a finger.
        // So k = 0 gives index 13 and no parent (0xFFFFFFFF), k = 1 gives 14 with parent 13, and k
        // = 5 gives 18, again with no parent.
        for (uint32_t k = 0; k < 25; ++k) {
            EXPECT_EQ(provider.m_BoneIndex[hand][k], 13 + k);  // after the 13 other features
            EXPECT_EQ(provider.m_BoneParent[hand][k], k % 5 == 0 ? 0xFFFFFFFFu : 13 + k - 1);
        }
        // 13 fixed features plus 25 bones put the hand data at index 38.
        EXPECT_EQ(provider.m_HandDataIndex[hand], 38u);
    }
}

}  // namespace
