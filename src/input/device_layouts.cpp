// DescribeDevice: the manufacturer, entry 12, then one of the four layouts.
#include "input/device_layouts.h"

#include <iterator>

#include "core/host_interfaces.h"
#include "input/feature_index_tables.h"
#include "input/input_provider.h"
#include "platform/format.h"

namespace veyra::input {

// Row order must follow HeadsetFeature, because AddFeatures stores the host's index for row k in
// slot k: "CenterEye - Position" is row 5, as is kHeadCenterEyePosition. The array bound rejects
// an extra row, but a swapped or missing one still compiles.
const FeatureDesc kHeadsetLayout[kHeadsetFeatureCount] = {
    {"TrackingState", kFeatureDiscrete, 0, "TrackingState"},
    {"IsTracked", kFeatureBoolean, 0, "IsTracked"},
    {"Confidence", kFeatureAxis1D, 0, "MLHeadConfidence"},
    {"Device - Position", kFeatureAxis3D, 0, "DevicePosition"},
    {"Device - Rotation", kFeatureRotation, 0, "DeviceRotation"},
    {"CenterEye - Position", kFeatureAxis3D, 0, "CenterEyePosition"},
    {"CenterEye - Rotation", kFeatureRotation, 0, "CenterEyeRotation"},
    {"Eye - Calibration Status", kFeatureDiscrete, 0, "MLEyeCalibrationStatus"},
    {"Fixation Point - Confidence", kFeatureAxis1D, 0, "MLFixationConfidence"},
    {"Eye - Left Center Confidence", kFeatureAxis1D, 0, "MLEyeLeftCenterConfidence"},
    {"Eye - Right Center Confidence", kFeatureAxis1D, 0, "MLEyeRightCenterConfidence"},
    {"Eyes", kFeatureEyes, 0, "EyesData"},
};

// Rows follow ControllerFeature, whose values ReportControllerState uses to look up the host's
// indices. Trigger and bumper each take two rows, a Boolean and an axis, both derived from one
// vendor field: a trigger of 0.3 reports the button as 1 and the axis as 0.3.
const FeatureDesc kControllerLayout[kControllerFeatureCount] = {
    {"TrackingState", kFeatureDiscrete, 0, "TrackingState"},
    {"IsTracked", kFeatureBoolean, 0, "IsTracked"},
    {"Type", kFeatureDiscrete, 0, "MLControllerType"},
    {"DOF", kFeatureDiscrete, 0, "MLControllerDOF"},
    {"DevicePosition", kFeatureAxis3D, 0, "DevicePosition"},
    {"DeviceRotation", kFeatureRotation, 0, "DeviceRotation"},
    {"CalibrationAccuracy", kFeatureDiscrete, 0, "MLControllerCalibrationAccuracy"},
    {"TouchPad1Pressed", kFeatureBoolean, 0, "Primary2DAxisTouch"},
    {"TouchPad1Position", kFeatureAxis2D, 0, "Primary2DAxis"},
    {"TouchPad1Force", kFeatureAxis1D, 0, "MLControllerTouch1Force"},
    {"TouchPad2Pressed", kFeatureBoolean, 0, "Secondary2DAxisTouch"},
    {"TouchPad2Position", kFeatureAxis2D, 0, "Secondary2DAxis"},
    {"TouchPad2Force", kFeatureAxis1D, 0, "MLControllerTouch2Force"},
    {"TriggerButton", kFeatureBoolean, 0, "TriggerButton"},
    {"Trigger", kFeatureAxis1D, 0, "Trigger"},
    {"BumperButton", kFeatureBoolean, 0, "GripButton"},
    {"Bumper", kFeatureAxis1D, 0, "Grip"},
    {"Menu", kFeatureBoolean, 0, "MenuButton"},
};

// Rows follow HandFeature. The three rows of type 0 are custom features and carry a size in bytes;
// the others leave it 0, since AddFeatures passes no size for them. Bones and "HandData" are
// absent because DescribeHand adds them itself, after these rows.
const FeatureDesc kHandLayout[kHandFeatureCount] = {
    {"TrackingState", kFeatureDiscrete, 0, "TrackingState"},
    {"IsTracked", kFeatureBoolean, 0, "IsTracked"},
    {"Center", kFeatureAxis3D, 0, "DevicePosition"},
    {"Rotation", kFeatureRotation, 0, "DeviceRotation"},
    {"HandConfidence", kFeatureAxis1D, 0, "MLHandConfidence"},
    {"NormalizedCenter", kFeatureAxis3D, 0, "MLHandNormalizedCenter"},
    {"Wrist Center", kFeatureAxis3D, 0, "MLHandWristCenter"},
    {"Wrist Ulnar", kFeatureAxis3D, 0, "MLHandWristUlnar"},
    {"Wrist Radial", kFeatureAxis3D, 0, "MLHandWristRadial"},
    {"KeyPoseConfidence", 0, 40, "MLHandKeyPoseConfidence"},
    {"KeyPoseConfidenceFiltered", 0, 40, "MLHandKeyPoseConfidenceFiltered"},
    {"KeyPointsMask", 0, 24, "MLHandKeyPointsMask"},
    {"IsHoldingControl", kFeatureBoolean, 0, "MLHandKeyPoseIsHoldingControl"},
};

// AddFeatures writes one index per row through a bare pointer and cannot see the table's length,
// so these checks stop a layout from outgrowing its table when rows are added.
static_assert(kControllerFeatureCount <= std::size(FeatureIndexTables{}.controller));
static_assert(kHeadsetFeatureCount <= std::size(FeatureIndexTables{}.headset));
static_assert(kHandFeatureCount <= std::size(FeatureIndexTables{}.hand));

namespace {

// The order of both word lists fixes the bone slots as 5 * finger + bone: finger 1, bone 2 is slot
// 7, "BoneIndexIntermediate". Reordering the bone words would also change which bone is whose
// parent.
constexpr const char* kFingerWords[5] = {"Thumb", "Index", "Middle", "Ring", "Pinky"};
constexpr const char* kBoneWords[5] = {"Metacarpal", "Proximal", "Intermediate", "Distal", "Tip"};

void AddFeatures(HostInput* host, void* def, const FeatureDesc* layout, uint32_t count,
                 uint32_t* indices) {
    for (uint32_t k = 0; k < count; ++k) {
        const FeatureDesc& feature = layout[k];
        // A custom feature is registered with its size and no usage, so the usage is attached by a
        // second call, which needs the index just returned.
        if (feature.type == 0) {
            indices[k] = host->AddCustomFeature(def, feature.name, feature.size);
            host->AddFeatureUsage(def, indices[k], feature.usage);
        } else {
            indices[k] = host->AddFeature(def, feature.name, feature.type, feature.usage);
        }
    }
}

}  // namespace

// Returns 1 without a host and 0 otherwise. The Describe methods use m_Host unchecked and rely on
// the test made here.
int32_t InputProvider::DescribeDevice(uint32_t id, void* def) {
    if (m_Host == nullptr) return 1;
    m_Host->SetDeviceManufacturer(def, "Magic Leap");
    m_Host->Entry12(def, 0);
    switch (id) {
        case kHeadset: DescribeHeadset(def); break;
        case kLeftHand: DescribeHand(kLeft, def); break;
        case kRightHand: DescribeHand(kRight, def); break;
        // Any id that is neither headset nor hand is described as a controller, whereas
        // ReportDeviceState refuses ids it does not know.
        default: DescribeController(def); break;
    }
    return 0;
}

void InputProvider::DescribeHeadset(void* def) {
    m_Host->SetDeviceCharacteristics(def, kHeadsetCharacteristics);
    m_Host->SetDeviceName(def, "MagicLeap Lightwear");
    AddFeatures(m_Host, def, kHeadsetLayout, kHeadsetFeatureCount, g_FeatureIndices.headset);
}

// Both controllers write the same index table, and ReportControllerState reads it for either one.
// They must therefore be described with the same layout in the same order; a row added for just
// one of them would break the other's lookups.
void InputProvider::DescribeController(void* def) {
    m_Host->SetDeviceCharacteristics(def, kControllerCharacteristics);
    m_Host->SetDeviceName(def, "MagicLeap Controller");
    AddFeatures(m_Host, def, kControllerLayout, kControllerFeatureCount,
                g_FeatureIndices.controller);
}

void InputProvider::DescribeHand(Hand hand, void* def) {
    m_Host->SetDeviceName(def, hand == kLeft ? "MagicLeapHand - Left" : "MagicLeapHand - Right");
    m_Host->SetDeviceCharacteristics(
        def, hand == kLeft ? kLeftHandCharacteristics : kRightHandCharacteristics);
    // The two hands share this table as well, while bone and "HandData" indices are kept per hand.
    AddFeatures(m_Host, def, kHandLayout, kHandFeatureCount, g_FeatureIndices.hand);

    // Each finger is a chain Metacarpal to Tip; names are made once per
    // provider and kept, since the host holds pointers into them.
    for (uint32_t finger = 0; finger < 5; ++finger) {
        // Reset for each finger, so that every metacarpal starts a chain of its own instead of
        // hanging from the previous finger's tip.
        uint32_t parent = kNoBone;
        for (uint32_t bone = 0; bone < 5; ++bone) {
            uint32_t k = 5 * finger + bone;
            // True only while the first hand is being described: k rises by one each time, so each
            // name lands in its own slot. Later passes find all 25 names and reuse them, which
            // works because a name does not mention the hand.
            if (m_BoneNames.size() < k + 1) {
                m_BoneNames.push_back(
                    platform::Format("Bone%s%s", kFingerWords[finger], kBoneWords[bone]));
            }
            // The host keeps this pointer while later passes of the loop still append names, so
            // m_BoneNames has to leave existing strings where they are as it grows.
            const char* name = m_BoneNames[k].c_str();
            uint32_t index = m_Host->AddFeature(def, name, kFeatureBone, name);
            m_BoneIndex[hand][k] = index;
            m_BoneParent[hand][k] = parent;
            // The parent is the index the host returned, not the slot k, so a bone must be added
            // before the one that hangs from it.
            parent = index;
        }
    }
    m_HandDataIndex[hand] = m_Host->AddFeature(def, "HandData", kFeatureHand, "HandData");
}

}  // namespace veyra::input
