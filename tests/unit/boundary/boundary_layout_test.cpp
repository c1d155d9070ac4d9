// The plug-in's boundary records against the second, independent definitions
// of the host simulator (engine side, scripting layer) and of the device
// simulator (vendor side): per record its size, and per field its offset and
// its shape (size, kind, pointee, function signature). A row names the
// plug-in's field first and the second definition's field after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "boundary/abi_shape.h"
#include "boundary/vendor_function_shapes.h"
#include "core/host_display_records.h"
#include "core/host_input_records.h"
#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "core/pose.h"
#include "display/graphics_records.h"
#include "gestures/gesture_records.h"
#include "imagetracking/image_tracker_records.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/tracked_image_records.h"
#include "input/controller_records.h"
#include "input/eye_tracking_records.h"
#include "input/hand_tracking_configuration.h"
#include "input/hand_tracking_records.h"
#include "meshing/meshing_vendor_records.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"
#include "platform/platform_types.h"
#include "simdevice/vendor/controller_records.h"
#include "simdevice/vendor/conventions.h"
#include "simdevice/vendor/graphics_records.h"
#include "simdevice/vendor/image_tracker_records.h"
#include "simdevice/vendor/meshing_records.h"
#include "simdevice/vendor/perception_records.h"
#include "simdevice/vendor/tracking_records.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/gesture_records.h"
#include "veyrahost/boundary/image_tracking_records.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/boundary/interfaces.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/boundary/pose.h"

namespace {

namespace host = veyrahost;
namespace vendor = simdevice::vendor;

// One row of a record's comparison: the same field measured in both definitions. FIELD fills the
// five members in the order they are declared here, so reordering them means reordering the
// macro's initializer too. The two offsets share a type, as do the two shapes, so a swapped pair
// would still compile. Rows travel inside a RecordLayout from HostRecords or VendorRecords through
// the parameter generator to BoundaryRecordTest, which compares them.
struct FieldLayout {
    // The plug-in's designator as source text, made by the preprocessor, so a nested row reads
    // like "removed.end" or "bytes10And11[0]" in a failure message. The second definition's name
    // is not kept, even where it differs.
    std::string field;
    // Bytes from the start of the outermost record, also for nested designators: the row for
    // buffers[2].color.width counts from the start of RenderTargetsInfo, not from the element.
    size_t pluginOffset;
    size_t secondOffset;
    // Text from AbiShape. With a 4-byte int, an int* gives "*i4", a float[4] gives "4xf4", and a
    // pointer to void(int, float) gives "*void(i4,f4,)". A float and an int at one offset have the
    // same size but still differ here, "f4" against "i4", while an enum stored in 4 bytes equals a
    // 4-byte integer. A nested record contributes no more than its size, as in "record16", so its
    // inner fields need a RECORD of their own or nested rows.
    std::string pluginShape;
    std::string secondShape;
};

// The measurements of one record and the parameter of one test case. It owns its strings and rows
// and refers to no instance of either record, because sizes, offsets and member types all come
// from the types alone. PrintTo is found through the namespace of this type, so the two have to
// stay in the same namespace.
struct RecordLayout {
    // Also becomes the last part of the test name, so it must be unique within its list and made
    // of letters, digits or underscores. The same name may appear in both lists, as
    // HandTrackingConfiguration does, because the Host and Vendor prefixes keep the tests apart.
    std::string name;
    // The full sizeof, trailing padding included. This catches a member added at the end of one
    // definition that has no row yet, unless the member fits into the padding that was already
    // there.
    size_t pluginSize;
    size_t secondSize;
    // May be empty, in which case the size is the whole comparison. A field left out of the rows
    // is not compared by itself; it shows up only if it moves a listed field or changes the size.
    std::vector<FieldLayout> fields;
};

// Strips the reference that decltype adds for an element access: for the expression rectangle[2]
// it yields T&, while for a plain member it yields the declared type. AbiShape has no branch for
// references, so int& and float& would both fall through to "record4" and a difference between
// integer and floating point would pass unnoticed.
template <typename Member>
using MemberType = std::remove_reference_t<Member>;

// Inside RECORD: `Plugin` is the plug-in's record, `Second` the other one.
#define FIELD(pluginField, secondField)                                                 \
    FieldLayout {                                                                       \
#pluginField, offsetof(Plugin, pluginField), offsetof(Second, secondField),     \
            AbiShape < MemberType < decltype(std::declval <Plugin&>().pluginField)>>(), \
            AbiShape < MemberType < decltype(std::declval <Second&>().secondField)>>()  \
    }
// For a field that has the same name on both sides. The argument is pasted into offsetof and into
// a member expression, so it may be any designator valid in both, such as params[1] or
// buffers[2].depth.texture. A field renamed in one definition stops compiling here and needs FIELD
// with both names.
#define SAME(field) FIELD(field, field)
// Builds a RecordLayout in a lambda that is called on the spot. The lambda gives each use its own
// scope, so the aliases Plugin and Second, which FIELD relies on, can be defined anew for every
// record in one initializer list. The plug-in's type comes first and the second definition's
// qualified type after it; naming the plug-in's type twice would compare it with itself and pass.
// With no field arguments the inner braces are empty and the row list is too.
#define RECORD(name, PluginType, SecondType, ...)                                 \
    [] {                                                                          \
        using Plugin = PluginType;                                                \
        using Second = SecondType;                                                \
        return RecordLayout{name, sizeof(Plugin), sizeof(Second), {__VA_ARGS__}}; \
    }()

// The engine's interfaces and records, and those the scripting layer reads.
std::vector<RecordLayout> HostRecords() {
    // Most rows use one name for both sides; FIELD marks the pairs whose names differ, such as
    // value1 against value4 and value2 against value8 in MeshingSettingsRecord. In
    // HandTrackingConfiguration the plug-in has an array where the second definition has two
    // separate fields, so each element is paired with one field. Comparing the array as a whole
    // would fail on its length prefix, "2x...", even when the bytes agree. The plug-in's
    // HandTrackingConfiguration is measured again in VendorRecords, so a change to it must suit
    // both counterparts.
    return {
        RECORD("HostGuid", HostGuid, host::HostGuid, SAME(first), SAME(second)),
        RECORD("Vec2", Vec2, host::Vec2, SAME(x), SAME(y)),
        RECORD("HostInterfaces", HostInterfaces, host::HostInterfaces, SAME(GetInterface)),
        RECORD("HostTrace", HostTrace, host::HostTrace, SAME(Trace)),
        RECORD("HostGraphics", HostGraphics, host::HostGraphics, SAME(GetRenderer)),
        RECORD("HostDisplay", HostDisplay, host::HostDisplay, SAME(RegisterLifecycleProvider),
               SAME(RegisterGraphicsThreadProvider), SAME(CreateTexture), SAME(QueryTextureDesc),
               SAME(DestroyTexture)),
        RECORD("HostInput", HostInput, host::HostInput, SAME(RegisterLifecycleProvider),
               SAME(RegisterInputProvider), SAME(DeviceConnected), SAME(DeviceDisconnected),
               SAME(TrackingOriginUpdated), SAME(SetDeviceName), SAME(SetDeviceCharacteristics),
               SAME(SetDeviceManufacturer), SAME(Entry12), SAME(AddCustomFeature), SAME(AddFeature),
               SAME(AddFeatureUsage), SAME(SetCustom), SAME(SetBoolean), SAME(SetDiscrete),
               SAME(SetAxis1D), SAME(SetAxis2D), SAME(SetAxis3D), SAME(SetRotation), SAME(SetBone),
               SAME(SetHand), SAME(SetEyes)),
        RECORD("HostMeshing", HostMeshing, host::HostMeshing, SAME(AllocateMeshInfos),
               SAME(SubmitMeshData), SAME(SetMeshOutputOption), SAME(RegisterMeshProvider),
               SAME(RegisterLifecycleProvider)),
        RECORD("LifecycleProvider", LifecycleProvider, host::LifecycleProvider, SAME(userData),
               SAME(Initialize), SAME(Start), SAME(Stop), SAME(Shutdown)),
        RECORD("Pose", Pose, host::Pose, SAME(position), SAME(rotation)),
        RECORD("GraphicsThreadProvider", GraphicsThreadProvider, host::GraphicsThreadProvider,
               SAME(userData), SAME(StartOnGraphicsThread), SAME(SubmitFrame),
               SAME(PrepareNextFrame), SAME(StopOnGraphicsThread), FIELD(reserved, unused5)),
        RECORD("GraphicsThreadStartRecord", GraphicsThreadStartRecord,
               host::GraphicsThreadStartRecord, SAME(singlePassUnavailable), SAME(byte1),
               SAME(byte2)),
        RECORD("FrameHints", FrameHints, host::FrameHints, SAME(singlePass), SAME(rectangle),
               SAME(rectangle[2]), SAME(nearClip), SAME(farClip), SAME(changes)),
        RECORD("HostProjection", HostProjection, host::HostProjection, SAME(kind), SAME(matrix)),
        RECORD("RenderParams", RenderParams, host::RenderParams, SAME(pose), SAME(projection),
               FIELD(hostBytes, engine96), SAME(textureArraySlice), SAME(rectangle)),
        RECORD("RenderPass", RenderPass, host::RenderPass, SAME(textureId), SAME(cullingPassIndex),
               SAME(params), SAME(params[1]), SAME(paramsCount)),
        RECORD("CullingPass", CullingPass, host::CullingPass, SAME(pose), SAME(projection),
               SAME(separation)),
        RECORD("NextFrameDesc", NextFrameDesc, host::NextFrameDesc, SAME(renderPasses),
               SAME(cullingPasses), SAME(renderPassCount)),
        RECORD("HostTextureDesc", HostTextureDesc, host::HostTextureDesc, SAME(colorFormat),
               SAME(color), SAME(depthFormat), SAME(depth), SAME(width), SAME(height),
               SAME(arrayLength), SAME(flags)),
        RECORD("InputProviderCallbacks", InputProviderCallbacks, host::InputProviderCallbacks,
               SAME(userData), SAME(UpdateFrame), SAME(DescribeDevice), SAME(Entry3),
               SAME(ReportDeviceState), SAME(HandleDeviceCommand), SAME(QueryOriginModes),
               SAME(QueryOriginMode), SAME(SetOriginMode), SAME(Entry14)),
        RECORD("BoneValue", BoneValue, host::BoneValue, SAME(parent), SAME(position),
               SAME(rotation)),
        RECORD("HandValue", HandValue, host::HandValue, SAME(root), SAME(bones)),
        RECORD("EyesValue", EyesValue, host::EyesValue, SAME(leftPosition), SAME(leftRotation),
               SAME(rightPosition), SAME(rightRotation), SAME(fixationPoint), SAME(leftOpenness),
               SAME(rightOpenness)),
        RECORD("MeshId", MeshId, host::MeshId, SAME(first), SAME(second)),
        RECORD("MeshInfo", MeshInfo, host::MeshInfo, SAME(id), SAME(changed),
               FIELD(priority, reportValue)),
        RECORD("MeshDescriptor", MeshDescriptor, host::MeshDescriptor, SAME(vertices),
               SAME(normals), SAME(attributes), SAME(indices), SAME(vertexCount), SAME(indexCount),
               SAME(indexFormat), SAME(topology)),
        RECORD("MeshProviderCallbacks", MeshProviderCallbacks, host::MeshProviderCallbacks,
               SAME(userData), SAME(GetMeshInfos), SAME(AcquireMesh), SAME(ReleaseMesh)),
        RECORD("MeshingSettingsRecord", MeshingSettingsRecord, host::MeshingSettingsRecord,
               SAME(flags), FIELD(value1, value4), FIELD(value2, value8)),
        RECORD("GestureId", GestureId, host::GestureId, SAME(first), SAME(second)),
        RECORD("KeyPoseGestureEvent", KeyPoseGestureEvent, host::KeyPoseGestureEvent, SAME(id),
               SAME(state), SAME(keyPose), SAME(hand)),
        RECORD("TouchpadGestureEvent", TouchpadGestureEvent, host::TouchpadGestureEvent, SAME(id),
               SAME(state), SAME(controllerId), SAME(record36), SAME(record16), SAME(record24),
               SAME(record28), SAME(record0To11), SAME(record32), SAME(record20), SAME(record12)),
        RECORD("HandTrackingConfiguration", HandTrackingConfiguration,
               host::HandTrackingConfiguration, SAME(switches), FIELD(bytes10And11[0], byte10),
               FIELD(bytes10And11[1], byte11), SAME(value12), SAME(value16)),
        RECORD("ReferenceImageRecord", ReferenceImageRecord, host::ReferenceImageRecord,
               SAME(sourceImageGuid), SAME(textureGuid), SAME(size), SAME(userValues)),
        RECORD("TrackedImage", TrackedImage, host::TrackedImage, SAME(trackableId),
               SAME(sourceImageGuid), SAME(pose), SAME(size), SAME(trackingState), SAME(native)),
        RECORD("NativeImageRecord", NativeImageRecord, host::NativeImageRecord, SAME(one),
               SAME(target)),
        RECORD("ImageChanges", ImageChanges, host::ImageChanges, SAME(added), SAME(updated),
               SAME(removed), SAME(removed.end), SAME(removed.capacity)),
    };
}

// The vendor's records, as the plug-in passes them and the device fills them.
std::vector<RecordLayout> VendorRecords() {
    // PerceptionSettings and PerformanceInfo list no fields and are compared by size alone. Rows
    // with an index, such as streams[2], cameras[1] or fingers[4][3], check where a later element
    // starts and what it looks like, beyond the row for the array itself. The RenderTargetsInfo
    // rows go on into buffers[2].color and buffers[2].depth, because the shape of buffers shows
    // the size of an element but not the order of the fields in it.
    return {
        RECORD("FrameUid", FrameUid, vendor::FrameUid, SAME(first), SAME(second)),
        RECORD("PlatformTransform", PlatformTransform, vendor::PlatformTransform, SAME(rotation),
               SAME(position)),
        RECORD("PerceptionSettings", PerceptionSettings, vendor::PerceptionSettings),
        RECORD("HeadTrackingState", HeadTrackingState, vendor::HeadTrackingState, SAME(mode),
               SAME(confidence)),
        RECORD("ControllerInputState", ControllerInputState, vendor::ControllerInputState,
               SAME(rotation), SAME(position), SAME(touch1), SAME(touch2), SAME(trigger),
               SAME(bumper), SAME(touch1Active), SAME(touch2Active), SAME(connected), SAME(type),
               SAME(dof), SAME(hardwareIndex)),
        RECORD("ControllerStream", ControllerStream, vendor::ControllerStream, SAME(frame),
               SAME(valid), SAME(mode)),
        RECORD("ControllerTrackingState", ControllerTrackingState, vendor::ControllerTrackingState,
               SAME(streams), SAME(streams[2]), SAME(calibrationAccuracy)),
        RECORD("ControllerConfiguration", ControllerConfiguration, vendor::ControllerConfiguration,
               SAME(flags)),
        RECORD("ControllerCallbacks", ControllerCallbacks, vendor::ControllerCallbacks,
               SAME(OnGestureStart), SAME(OnGestureContinue), SAME(OnGestureEnd),
               SAME(OnButtonDown), SAME(OnButtonUp), SAME(OnConnect), SAME(OnDisconnect)),
        RECORD("EyeTrackingState", EyeTrackingState, vendor::EyeTrackingState,
               SAME(fixationConfidence), SAME(leftCenterConfidence), SAME(rightCenterConfidence),
               SAME(leftBlink), SAME(rightBlink), SAME(calibrationStatus)),
        RECORD("EyeTrackingStaticData", EyeTrackingStaticData, vendor::EyeTrackingStaticData,
               SAME(fixation), SAME(leftCenter), SAME(rightCenter)),
        RECORD("KeyPointRecord", KeyPointRecord, vendor::KeyPointRecord, SAME(frame), SAME(valid)),
        RECORD("HandState", HandState, vendor::HandState, SAME(keyPose), SAME(handConfidence),
               SAME(keyPoseConfidence), SAME(keyPoseConfidenceFiltered), SAME(keyPointsMask),
               SAME(normalizedCenter), SAME(isHoldingControl)),
        RECORD("HandTrackingData", HandTrackingData, vendor::HandTrackingData, SAME(hands),
               SAME(hands[1])),
        RECORD("HandStaticBlock", HandStaticBlock, vendor::HandStaticBlock, SAME(fingers),
               SAME(fingers[4][3]), SAME(wristCenter), SAME(wristUlnar), SAME(wristRadial),
               SAME(handCenter)),
        RECORD("HandStaticData", HandStaticData, vendor::HandStaticData, SAME(hands),
               SAME(hands[1])),
        RECORD("HandTrackingConfiguration", HandTrackingConfiguration,
               vendor::HandTrackingConfiguration, SAME(switches), FIELD(bytes10And11[0], byte10),
               FIELD(bytes10And11[1], byte11), SAME(value12), SAME(value16)),
        RECORD("GraphicsClientOptions", GraphicsClientOptions, vendor::GraphicsClientOptions,
               SAME(options), SAME(colorFormat), SAME(depthFormat)),
        RECORD("RenderTargetsInfo", RenderTargetsInfo, vendor::RenderTargetsInfo, SAME(minNearClip),
               SAME(maxFarClip), SAME(count), SAME(buffers), SAME(buffers[2].color.width),
               SAME(buffers[2].color.height), SAME(buffers[2].color.texture),
               SAME(buffers[2].depth.texture)),
        RECORD("ClipExtentsParams", ClipExtentsParams, vendor::ClipExtentsParams, SAME(version)),
        RECORD("ClipExtentsEntry", ClipExtentsEntry, vendor::ClipExtentsEntry, SAME(cameraId),
               SAME(projection), SAME(transform)),
        RECORD("ClipExtents", ClipExtents, vendor::ClipExtents, SAME(version), SAME(count),
               SAME(entries), SAME(entries[2])),
        RECORD("LegacyClipExtents", LegacyClipExtents, vendor::LegacyClipExtents, SAME(count),
               SAME(combined), SAME(cameras), SAME(cameras[1])),
        RECORD("FrameParameters", FrameParameters, vendor::FrameParameters, SAME(version),
               SAME(nearClip), SAME(farClip), SAME(focusDistance), SAME(stabilizationDistance),
               SAME(surfaceScale), FIELD(flags, flagByte), SAME(protectedSurface),
               FIELD(last, lastField)),
        RECORD("FrameCamera", FrameCamera, vendor::FrameCamera, SAME(syncObject), SAME(projection),
               SAME(transform), SAME(id)),
        RECORD("FrameInfo", FrameInfo, vendor::FrameInfo, SAME(version), SAME(frame),
               SAME(colorTexture), SAME(secondTexture), SAME(cameraCount), SAME(cameras),
               SAME(cameras[1])),
        RECORD("PerformanceInfo", PerformanceInfo, vendor::PerformanceInfo),
        RECORD("MeshingSettings", MeshingSettings, vendor::MeshingSettings, SAME(flags),
               SAME(value1), SAME(value2)),
        RECORD("MeshingBounds", MeshingBounds, vendor::MeshingBounds, SAME(center), SAME(rotation),
               SAME(extents)),
        RECORD("BlockInfo", BlockInfo, vendor::BlockInfo, SAME(id), SAME(state)),
        RECORD("MeshInfoResult", MeshInfoResult, vendor::MeshInfoResult, SAME(count),
               SAME(entries)),
        RECORD("BlockRequest", BlockRequest, vendor::BlockRequest, SAME(id), SAME(levelOfDetail),
               SAME(zero)),
        RECORD("MeshRequest", MeshRequest, vendor::MeshRequest, SAME(count), SAME(zero),
               SAME(entries)),
        RECORD("BlockMesh", BlockMesh, vendor::BlockMesh, SAME(id), SAME(flags), SAME(indexCount),
               SAME(vertexCount), SAME(vertices), SAME(indices), SAME(normals), SAME(confidence)),
        RECORD("MeshResult", MeshResult, vendor::MeshResult, SAME(count), SAME(entries)),
        RECORD("ImageTrackerSettings", ImageTrackerSettings, vendor::ImageTrackerSettings,
               SAME(limit), SAME(enabled)),
        RECORD("ImageTargetSettings", ImageTargetSettings, vendor::ImageTargetSettings, SAME(name),
               SAME(longerSide), SAME(stationary), SAME(enabled)),
        RECORD("ImageTargetResult", ImageTargetResult, vendor::ImageTargetResult, SAME(status)),
        RECORD("ImageTargetStaticData", ImageTargetStaticData, vendor::ImageTargetStaticData,
               SAME(frame)),
    };
}

#undef RECORD
#undef SAME
#undef FIELD

// Test names and failure messages show the record by name.
void PrintTo(const RecordLayout& record, std::ostream* out) { *out << record.name; }

// Holds no state; it ties the one test body below to RecordLayout as its parameter. Both
// instantiations further down share this fixture, so a new list of records needs an instantiation
// but no new test.
class BoundaryRecordTest : public ::testing::TestWithParam<RecordLayout> {};

// Runs once per record. The checks are EXPECT, not ASSERT, so a single run reports every field
// that moved: after one member is inserted near the front, the list of wrong offsets shows where
// the two definitions start to differ.
TEST_P(BoundaryRecordTest, PluginLayoutMatchesSecondDefinition) {
    const RecordLayout& record = GetParam();
    // Checked apart from the fields, since records can agree in all listed rows and still differ
    // in length. In an array or an embedding record, such a difference would shift whatever
    // follows.
    EXPECT_EQ(record.pluginSize, record.secondSize) << "size of " << record.name;
    for (const FieldLayout& field : record.fields) {
        // The offset and the shape are separate checks because either can differ alone: two
        // swapped fields of one type keep their shapes but trade offsets, while an integer
        // replaced by a float of equal size keeps its offset.
        EXPECT_EQ(field.pluginOffset, field.secondOffset) << "offset of " << field.field;
        EXPECT_EQ(field.pluginShape, field.secondShape) << "shape of " << field.field;
    }
}

// Passed to both instantiations as the name generator; without it the cases would be numbered by
// their position in the list, and inserting a record would rename those after it.
std::string RecordName(const ::testing::TestParamInfo<RecordLayout>& info) {
    return info.param.name;
}

// The generator copies the returned vector, so the temporary list need not outlive this statement.
// A case is then called, for example,
// Host/BoundaryRecordTest.PluginLayoutMatchesSecondDefinition/Pose, which lets a filter select one
// side or one record.
INSTANTIATE_TEST_SUITE_P(Host, BoundaryRecordTest, ::testing::ValuesIn(HostRecords()), RecordName);
INSTANTIATE_TEST_SUITE_P(Vendor, BoundaryRecordTest, ::testing::ValuesIn(VendorRecords()),
                         RecordName);

// Same functions, families and libraries, in the same order, with the same
// result and parameters.
TEST(BoundaryVendorFunctionTest, SimulatorDeclaresThePluginsFunctionsAlike) {
    // Both lists are compared by position, not looked up by name. Adding, removing or moving a
    // function in one list therefore calls for the same edit at the same place in the other.
    const std::vector<VendorFunctionShape> plugin = PluginVendorFunctions();
    const std::vector<VendorFunctionShape> simulator = SimulatorVendorFunctions();
    // ASSERT rather than EXPECT, because the loop takes its bound from the plug-in's list and uses
    // the same index on the simulator's; a shorter simulator list would be read past its end.
    ASSERT_EQ(plugin.size(), simulator.size());
    for (size_t i = 0; i < plugin.size(); ++i) {
        // Adds the plug-in's function name to any failure in this pass of the loop. The four
        // checks print just the differing strings, and a wrong family or library would not tell
        // which function it belongs to.
        SCOPED_TRACE(plugin[i].name);
        EXPECT_EQ(plugin[i].family, simulator[i].family);
        EXPECT_EQ(plugin[i].library, simulator[i].library);
        // If one function is missing and another is extra, the sizes still match, and this check
        // fails from the first shifted position on. The first failure is then the place to look.
        EXPECT_EQ(plugin[i].name, simulator[i].name);
        // Compares result, parameters and variadic form in one text. As AbiShape writes them,
        // int(const char*) is "i4(*i1,)" and int(const char*, ...) is "i4(*i1,...)", so a lost
        // ellipsis is a mismatch, while a const added to the pointee is not.
        EXPECT_EQ(plugin[i].shape, simulator[i].shape);
    }
}

}  // namespace
