/*
 * Lays down, field by field, how the records of the host and the scripting layer read in a trace
 * line. Each definition pairs with a VT_DECLARE_RECORD of the same type in the header, and
 * LayoutOf hands out the resulting layout. The lists work in both directions: the replay decodes
 * recorded FrameHints and MeshId values through them before it calls the plug-in. They are
 * therefore part of the trace's format, and a field added, dropped or renamed changes what a
 * replay compares, or can read back, from recordings already made.
 */
#include "trace_host_records.h"

using veyratrace::Kind;
using namespace veyrahost;

// A member that is not listed plays no part in a comparison: LifecycleProvider and
// GraphicsThreadProvider both have a userData pointer, which the replay passes to their entries,
// yet neither list names it. CountedBy takes the name of the count field as a string, so that name
// has to match a listed field of the same record; a RenderPass with a paramsCount of 2 has two
// entries of params to write. Rename a count field and its string together. Where As gives a kind,
// as for color and depth in HostTextureDesc, the list states outright what the field is.
VT_DEFINE_COMPACT_RECORD(simdevice::vendor::FrameUid, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(Pose, VT_FIELD(position), VT_FIELD(rotation))
VT_DEFINE_COMPACT_RECORD(Vec2, VT_FIELD(x), VT_FIELD(y))
VT_DEFINE_RECORD(FrameHints, VT_FIELD(singlePass), VT_FIELD(rectangle), VT_FIELD(nearClip),
                 VT_FIELD(farClip), VT_FIELD(changes))
VT_DEFINE_RECORD(HostProjection, VT_FIELD(kind), VT_FIELD(matrix))
VT_DEFINE_RECORD(RenderParams, VT_FIELD(pose), VT_FIELD(projection), VT_FIELD(textureArraySlice),
                 VT_FIELD(rectangle))
VT_DEFINE_RECORD(RenderPass, VT_FIELD(textureId), VT_FIELD(cullingPassIndex), VT_FIELD(paramsCount),
                 VT_FIELD(params).CountedBy("paramsCount"))
VT_DEFINE_RECORD(CullingPass, VT_FIELD(pose), VT_FIELD(projection), VT_FIELD(separation))
// The provider fills one culling pass for both eyes.
VT_DEFINE_RECORD(NextFrameDesc, VT_FIELD(renderPassCount),
                 VT_FIELD(renderPasses).CountedBy("renderPassCount"),
                 VT_FIELD(cullingPasses).Limit(1))
VT_DEFINE_RECORD(GraphicsThreadStartRecord, VT_FIELD(singlePassUnavailable), VT_FIELD(byte1),
                 VT_FIELD(byte2))
VT_DEFINE_RECORD(HostTextureDesc, VT_FIELD(colorFormat), VT_FIELD(color).As(Kind::Texture),
                 VT_FIELD(depthFormat), VT_FIELD(depth).As(Kind::Texture), VT_FIELD(width),
                 VT_FIELD(height), VT_FIELD(arrayLength), VT_FIELD(flags))
VT_DEFINE_RECORD(LifecycleProvider, VT_FIELD(Initialize), VT_FIELD(Start), VT_FIELD(Stop),
                 VT_FIELD(Shutdown))
VT_DEFINE_RECORD(GraphicsThreadProvider, VT_FIELD(StartOnGraphicsThread), VT_FIELD(SubmitFrame),
                 VT_FIELD(PrepareNextFrame), VT_FIELD(StopOnGraphicsThread),
                 VT_FIELD(unused5).As(Kind::Function))
VT_DEFINE_RECORD(InputProviderCallbacks, VT_FIELD(UpdateFrame), VT_FIELD(DescribeDevice),
                 VT_FIELD(Entry3), VT_FIELD(ReportDeviceState), VT_FIELD(HandleDeviceCommand),
                 VT_FIELD(QueryOriginModes), VT_FIELD(QueryOriginMode), VT_FIELD(SetOriginMode),
                 VT_FIELD(Entry14))
VT_DEFINE_RECORD(MeshProviderCallbacks, VT_FIELD(GetMeshInfos), VT_FIELD(AcquireMesh),
                 VT_FIELD(ReleaseMesh))
VT_DEFINE_RECORD(BoneValue, VT_FIELD(parent), VT_FIELD(position), VT_FIELD(rotation))
VT_DEFINE_RECORD(HandValue, VT_FIELD(root), VT_FIELD(bones))
VT_DEFINE_RECORD(EyesValue, VT_FIELD(leftPosition), VT_FIELD(leftRotation), VT_FIELD(rightPosition),
                 VT_FIELD(rightRotation), VT_FIELD(fixationPoint), VT_FIELD(leftOpenness),
                 VT_FIELD(rightOpenness))
VT_DEFINE_COMPACT_RECORD(MeshId, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(MeshInfo, VT_FIELD(id), VT_FIELD(changed), VT_FIELD(zero17), VT_FIELD(reportValue))
VT_DEFINE_RECORD(HandTrackingConfiguration, VT_FIELD(switches), VT_FIELD(byte10), VT_FIELD(byte11),
                 VT_FIELD(value12), VT_FIELD(value16))
VT_DEFINE_COMPACT_RECORD(GestureId, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(KeyPoseGestureEvent, VT_FIELD(id), VT_FIELD(state), VT_FIELD(keyPose),
                 VT_FIELD(hand))
VT_DEFINE_RECORD(TouchpadGestureEvent, VT_FIELD(id), VT_FIELD(state), VT_FIELD(controllerId),
                 VT_FIELD(record36), VT_FIELD(record16), VT_FIELD(record24), VT_FIELD(record28),
                 VT_FIELD(record0To11), VT_FIELD(record32), VT_FIELD(record20), VT_FIELD(record12))
VT_DEFINE_RECORD(ReferenceImageRecord, VT_FIELD(sourceImageGuid), VT_FIELD(textureGuid),
                 VT_FIELD(size), VT_FIELD(userValues))
// As the scripting layer meets it: a trackable id, the device's target
// handle and the address of the image's database.
VT_DEFINE_COMPACT_RECORD(Guid128, VT_FIELD(first).As(Kind::Handle),
                         VT_FIELD(second).As(Kind::Object))
VT_DEFINE_RECORD(TrackedImage, VT_FIELD(trackableId), VT_FIELD(sourceImageGuid), VT_FIELD(pose),
                 VT_FIELD(size), VT_FIELD(trackingState), VT_FIELD(native).As(Kind::Object))
// Held by the scripting layer as an address only.
VT_DEFINE_RECORD(ImageChanges)
