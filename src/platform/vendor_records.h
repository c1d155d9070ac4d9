// Records that vendor functions take by pointer. Each subsystem that calls a
// function defines the record's layout in its own header; the API tables only
// need the names.
#pragma once

struct PerceptionSettings;
struct HeadTrackingState;
struct EyeTrackingState;
struct EyeTrackingStaticData;
struct HandTrackingData;
struct HandStaticData;
struct HandTrackingConfiguration;
struct ControllerConfiguration;
struct ControllerTrackingState;
struct ControllerInputState;
struct ControllerCallbacks;
struct ImageTrackerSettings;
struct ImageTargetSettings;
struct ImageTargetResult;
struct ImageTargetStaticData;
struct MeshingSettings;
struct MeshingBounds;
struct MeshInfoResult;
struct MeshResult;
struct MeshRequest;
struct GraphicsClientOptions;
struct RenderTargetsInfo;
struct ClipExtentsParams;
struct ClipExtents;
struct LegacyClipExtents;
struct FrameParameters;
struct FrameInfo;
struct PerformanceInfo;
