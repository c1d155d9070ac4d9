// The vendor records as a trace writes them: every field the plug-in or the
// device reads, none of those the other side keeps for itself.
#include "veyratrace/platform_functions.h"

using namespace simdevice::vendor;

// Tells the trace encoder which fields of each vendor record to write, one definition per record,
// with an empty list where nothing is written. Variable-length parts are tied to a count field of
// the same record by its name as a string, so renaming that field means changing the string too.
// Pointed-at arrays also carry a factor per counted item: in BlockMesh, vertices and normals use 3
// with vertexCount, confidence uses 1. Textures, frames and sync objects are given an explicit
// Kind, because their plain integer types would not show that the values are names valid in one
// run only.
VT_DEFINE_COMPACT_RECORD(FrameUid, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(PlatformTransform, VT_FIELD(rotation), VT_FIELD(position))
VT_DEFINE_RECORD(PerceptionSettings)
VT_DEFINE_RECORD(HeadTrackingState, VT_FIELD(mode), VT_FIELD(confidence))
VT_DEFINE_RECORD(EyeTrackingState, VT_FIELD(fixationConfidence), VT_FIELD(leftCenterConfidence),
                 VT_FIELD(rightCenterConfidence), VT_FIELD(leftBlink), VT_FIELD(rightBlink),
                 VT_FIELD(calibrationStatus))
VT_DEFINE_RECORD(EyeTrackingStaticData, VT_FIELD(fixation), VT_FIELD(leftCenter),
                 VT_FIELD(rightCenter))
VT_DEFINE_RECORD(HandState, VT_FIELD(keyPose), VT_FIELD(handConfidence),
                 VT_FIELD(keyPoseConfidence), VT_FIELD(keyPoseConfidenceFiltered),
                 VT_FIELD(keyPointsMask), VT_FIELD(normalizedCenter), VT_FIELD(isHoldingControl))
VT_DEFINE_RECORD(HandTrackingData, VT_FIELD(hands))
VT_DEFINE_RECORD(KeyPointRecord, VT_FIELD(frame), VT_FIELD(valid))
VT_DEFINE_RECORD(HandStaticBlock, VT_FIELD(fingers), VT_FIELD(wristCenter), VT_FIELD(wristUlnar),
                 VT_FIELD(wristRadial), VT_FIELD(handCenter))
VT_DEFINE_RECORD(HandStaticData, VT_FIELD(hands))
VT_DEFINE_RECORD(HandTrackingConfiguration, VT_FIELD(switches), VT_FIELD(byte10), VT_FIELD(byte11),
                 VT_FIELD(value12), VT_FIELD(value16))
VT_DEFINE_RECORD(ControllerInputState, VT_FIELD(rotation), VT_FIELD(position), VT_FIELD(touch1),
                 VT_FIELD(touch2), VT_FIELD(trigger), VT_FIELD(bumper), VT_FIELD(touch1Active),
                 VT_FIELD(touch2Active), VT_FIELD(connected), VT_FIELD(type), VT_FIELD(dof),
                 VT_FIELD(hardwareIndex))
VT_DEFINE_RECORD(ControllerStream, VT_FIELD(frame), VT_FIELD(valid), VT_FIELD(mode))
VT_DEFINE_RECORD(ControllerTrackingState, VT_FIELD(streams), VT_FIELD(calibrationAccuracy))
VT_DEFINE_RECORD(ControllerConfiguration, VT_FIELD(flags))
VT_DEFINE_RECORD(ControllerCallbacks, VT_FIELD(OnGestureStart), VT_FIELD(OnGestureContinue),
                 VT_FIELD(OnGestureEnd), VT_FIELD(OnButtonDown), VT_FIELD(OnButtonUp),
                 VT_FIELD(OnConnect), VT_FIELD(OnDisconnect))
VT_DEFINE_RECORD(ImageTrackerSettings, VT_FIELD(limit), VT_FIELD(enabled))
VT_DEFINE_RECORD(ImageTargetSettings, VT_FIELD(name), VT_FIELD(longerSide), VT_FIELD(stationary),
                 VT_FIELD(enabled))
VT_DEFINE_RECORD(ImageTargetResult, VT_FIELD(status))
VT_DEFINE_RECORD(ImageTargetStaticData, VT_FIELD(frame))
VT_DEFINE_RECORD(MeshingSettings, VT_FIELD(flags), VT_FIELD(value1), VT_FIELD(value2))
VT_DEFINE_RECORD(MeshingBounds, VT_FIELD(center), VT_FIELD(rotation), VT_FIELD(extents))
VT_DEFINE_COMPACT_RECORD(MeshId, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(BlockInfo, VT_FIELD(id), VT_FIELD(state))
VT_DEFINE_RECORD(MeshInfoResult, VT_FIELD(count), VT_POINTS_AT(entries, "count", 1))
VT_DEFINE_RECORD(BlockRequest, VT_FIELD(id), VT_FIELD(levelOfDetail), VT_FIELD(zero))
VT_DEFINE_RECORD(MeshRequest, VT_FIELD(count), VT_FIELD(zero), VT_POINTS_AT(entries, "count", 1))
VT_DEFINE_RECORD(BlockMesh, VT_FIELD(id), VT_FIELD(flags), VT_FIELD(indexCount),
                 VT_FIELD(vertexCount), VT_POINTS_AT(vertices, "vertexCount", 3),
                 VT_POINTS_AT(indices, "indexCount", 1), VT_POINTS_AT(normals, "vertexCount", 3),
                 VT_POINTS_AT(confidence, "vertexCount", 1))
VT_DEFINE_RECORD(MeshResult, VT_FIELD(count), VT_POINTS_AT(entries, "count", 1))
VT_DEFINE_RECORD(GraphicsClientOptions, VT_FIELD(options), VT_FIELD(colorFormat),
                 VT_FIELD(depthFormat))
VT_DEFINE_RECORD(RenderTarget, VT_FIELD(width), VT_FIELD(height),
                 VT_FIELD(texture).As(veyratrace::Kind::Texture))
VT_DEFINE_RECORD(RenderTargetBuffer, VT_FIELD(color), VT_FIELD(depth))
VT_DEFINE_RECORD(RenderTargetsInfo, VT_FIELD(minNearClip), VT_FIELD(maxFarClip), VT_FIELD(count),
                 VT_FIELD(buffers).CountedBy("count"))
VT_DEFINE_RECORD(ClipExtentsParams, VT_FIELD(version))
VT_DEFINE_RECORD(ClipExtentsEntry, VT_FIELD(cameraId), VT_FIELD(projection), VT_FIELD(transform))
VT_DEFINE_RECORD(ClipExtents, VT_FIELD(version), VT_FIELD(count),
                 VT_FIELD(entries).CountedBy("count"))
VT_DEFINE_RECORD(LegacyClipExtents, VT_FIELD(count), VT_FIELD(combined),
                 VT_FIELD(cameras).CountedBy("count"))
VT_DEFINE_RECORD(FrameParameters, VT_FIELD(version), VT_FIELD(nearClip), VT_FIELD(farClip),
                 VT_FIELD(focusDistance), VT_FIELD(stabilizationDistance), VT_FIELD(surfaceScale),
                 VT_FIELD(flagByte), VT_FIELD(protectedSurface), VT_FIELD(lastField))
VT_DEFINE_RECORD(FrameCamera, VT_FIELD(syncObject).As(veyratrace::Kind::Handle),
                 VT_FIELD(projection), VT_FIELD(transform), VT_FIELD(id))
VT_DEFINE_RECORD(FrameInfo, VT_FIELD(version), VT_FIELD(frame).As(veyratrace::Kind::Handle),
                 VT_FIELD(colorTexture).As(veyratrace::Kind::Texture),
                 VT_FIELD(secondTexture).As(veyratrace::Kind::Texture), VT_FIELD(cameraCount),
                 VT_FIELD(cameras).CountedBy("cameraCount"))
VT_DEFINE_RECORD(PerformanceInfo, VT_FIELD(values))
