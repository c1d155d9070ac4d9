// Every function the simulated vendor libraries export, by family, in the
// order the families list them (alphabetical, ignoring case), each with its
// result type and C parameters. The vendor libraries declare their
// definitions from these lists, so a definition with another signature does
// not compile; tests and xrhost walk the names.
//
// The vendor's side of the plug-in boundary, written here a second time,
// independently, from the binary conventions; alike the plug-in's own lists on
// purpose. Leave it out of duplicate hunting.
//
// X(name, result type, parameters); the types name the records of
// simdevice::vendor, so expand a list where those are visible. Functions the
// plug-in resolves but never calls take untyped records.
#pragma once

#include "simdevice/vendor/controller_records.h"
#include "simdevice/vendor/conventions.h"
#include "simdevice/vendor/graphics_records.h"
#include "simdevice/vendor/image_tracker_records.h"
#include "simdevice/vendor/meshing_records.h"
#include "simdevice/vendor/perception_records.h"
#include "simdevice/vendor/tracking_records.h"

// A list takes the name of a macro and applies it once per row. The parameters stay in their own
// parentheses so that their commas do not split into extra macro arguments, and so that they can
// follow the name directly. With X(n, r, p) defined as `r n p;`, the first row becomes
// `PlatformResult MLPerceptionGetSnapshot(PlatformSnapshot * out);`. Rows are joined by trailing
// backslashes, so a row added at the end needs one on the row before it. Row order is not call
// order: MLPerceptionInitSettings fills the area that MLPerceptionStartup takes.
#define SIMDEVICE_PERCEPTION_FUNCTIONS(X)                                        \
    X(MLPerceptionGetSnapshot, PlatformResult, (PlatformSnapshot * out))         \
    X(MLPerceptionInitSettings, PlatformResult, (PerceptionSettings * settings)) \
    X(MLPerceptionReleaseSnapshot, PlatformResult, (PlatformSnapshot snapshot))  \
    X(MLPerceptionShutdown, PlatformResult, ())                                  \
    X(MLPerceptionStartup, PlatformResult, (PerceptionSettings * settings))

// MLSnapshotGetResultString returns text, not a result code, so an expansion must use the result
// column instead of assuming PlatformResult. Its parameter is a plain uint32_t, which accepts a
// code that has no enumerator. Codes must stay unsigned on the way: kSnapshotPoseNotFound is
// 0x87B80000, whose top bit is set, so a signed 32-bit copy would turn negative.
#define SIMDEVICE_SNAPSHOT_FUNCTIONS(X)                          \
    X(MLSnapshotGetResultString, const char*, (uint32_t result)) \
    X(MLSnapshotGetTransform, PlatformResult,                    \
      (const void* snapshot, const FrameUid* id, PlatformTransform* out))

// Create hands the tracker back through its pointer, and the other rows take that handle by value.
// Compare a handle with kInvalidPlatformHandle, not with zero, since no handle is all bits set.
// MLHeadTrackingGetStaticData yields a 16-byte frame id and no pose; the id has the type
// MLSnapshotGetTransform takes to look a pose up in a snapshot.
#define SIMDEVICE_HEAD_TRACKING_FUNCTIONS(X)                                                       \
    X(MLHeadTrackingCreate, PlatformResult, (PlatformHandle * out))                                \
    X(MLHeadTrackingDestroy, PlatformResult, (PlatformHandle tracker))                             \
    X(MLHeadTrackingGetMapEvents, PlatformResult, (PlatformHandle tracker, uint64_t * events))     \
    X(MLHeadTrackingGetState, PlatformResult, (PlatformHandle tracker, HeadTrackingState * state)) \
    X(MLHeadTrackingGetStaticData, PlatformResult, (PlatformHandle tracker, FrameUid * headFrame))

// Same shape as the head tracker, but the static data is a 48-byte record of three frame ids, at
// offsets 0, 16 and 32, each to be looked up separately. The state needs its full 64 bytes even
// though its last named field, calibrationStatus, ends at byte 24.
#define SIMDEVICE_EYE_TRACKING_FUNCTIONS(X)                                                      \
    X(MLEyeTrackingCreate, PlatformResult, (PlatformHandle * out))                               \
    X(MLEyeTrackingDestroy, PlatformResult, (PlatformHandle tracker))                            \
    X(MLEyeTrackingGetState, PlatformResult, (PlatformHandle tracker, EyeTrackingState * state)) \
    X(MLEyeTrackingGetStaticData, PlatformResult,                                                \
      (PlatformHandle tracker, EyeTrackingStaticData * data))

// The void* rows give the compiler no record to check, so a wrong buffer passed there still
// compiles; the typed rows do not have that gap. MLHandTrackingGetDataEx needs 264 bytes: 4, two
// hands of 128, and 4 more. MLHandTrackingGetStaticData needs 2304, two blocks of 1152. In it a
// key point lies at hand * 1152 + 576 + finger * 96 + point * 24, so point 2 of finger 1 on the
// right hand starts at 1152 + 576 + 96 + 48 = 1872.
#define SIMDEVICE_HAND_TRACKING_FUNCTIONS(X)                                                      \
    X(MLHandTrackingCreate, PlatformResult, (PlatformHandle * out))                               \
    X(MLHandTrackingDestroy, PlatformResult, (PlatformHandle tracker))                            \
    X(MLHandTrackingGetConfiguration, PlatformResult, (PlatformHandle tracker, void* out))        \
    X(MLHandTrackingGetData, PlatformResult, (PlatformHandle tracker, void* out))                 \
    X(MLHandTrackingGetDataEx, PlatformResult, (PlatformHandle tracker, HandTrackingData * data)) \
    X(MLHandTrackingGetStaticData, PlatformResult,                                                \
      (PlatformHandle tracker, HandStaticData * data))                                            \
    X(MLHandTrackingSetConfiguration, PlatformResult,                                             \
      (PlatformHandle tracker, const HandTrackingConfiguration* configuration))

// `states` points to an array of two, and a pointer parameter carries no length, so the caller
// must provide room for both; a single record would still compile. The note inside the row has to
// be a block comment: backslash-newlines are joined before comments are removed, so a `//` there
// would swallow the rest of the list.
#define SIMDEVICE_CONTROLLER_FUNCTIONS(X)                                                   \
    X(MLControllerCreate, PlatformResult, (const void* configuration, PlatformHandle* out)) \
    X(MLControllerCreateEx, PlatformResult,                                                 \
      (const ControllerConfiguration* configuration, PlatformHandle* out))                  \
    X(MLControllerDestroy, PlatformResult, (PlatformHandle tracker))                        \
    X(MLControllerGetState, PlatformResult,                                                 \
      (PlatformHandle tracker, ControllerTrackingState * states /* two */))

// Adding a target writes a second handle, and later calls name the target by the pair of tracker
// and target. Both are PlatformHandle, so swapping them compiles without complaint; the same holds
// for width, height and format in MLImageTrackerAddTargetFromArray. That call passes neither a
// byte count nor a row stride, so the extent of the pixels rests on those three values alone. A
// target's status and its frame id come from separate calls, and the pose is looked up from the
// frame id.
#define SIMDEVICE_IMAGE_TRACKER_FUNCTIONS(X)                                                       \
    X(MLImageTrackerAddTargetFromArray, PlatformResult,                                            \
      (PlatformHandle tracker, const ImageTargetSettings* settings, const void* pixels,            \
       uint32_t width, uint32_t height, uint32_t format, PlatformHandle* target))                  \
    X(MLImageTrackerAddTargetFromImageFile, PlatformResult,                                        \
      (PlatformHandle tracker, const ImageTargetSettings* settings, const char* path,              \
       PlatformHandle* target))                                                                    \
    X(MLImageTrackerCreate, PlatformResult,                                                        \
      (const ImageTrackerSettings* settings, PlatformHandle* out))                                 \
    X(MLImageTrackerDestroy, PlatformResult, (PlatformHandle tracker))                             \
    X(MLImageTrackerGetTargetResult, PlatformResult,                                               \
      (PlatformHandle tracker, PlatformHandle target, ImageTargetResult * out))                    \
    X(MLImageTrackerGetTargetStaticData, PlatformResult,                                           \
      (PlatformHandle tracker, PlatformHandle target, ImageTargetStaticData * out))                \
    X(MLImageTrackerInitSettings, PlatformResult, (ImageTrackerSettings * out))                    \
    X(MLImageTrackerRemoveTarget, PlatformResult, (PlatformHandle tracker, PlatformHandle target)) \
    X(MLImageTrackerUpdateSettings, PlatformResult,                                                \
      (PlatformHandle tracker, const ImageTrackerSettings* settings))                              \
    X(MLImageTrackerUpdateTargetSettings, PlatformResult,                                          \
      (PlatformHandle tracker, PlatformHandle target, const ImageTargetSettings* settings))

// Work goes in two rounds, each with its own request handle: ask for mesh info over a volume and
// read the block ids, then ask for the meshes of chosen blocks and read those. The results only
// point at their entries, which last until MLMeshingFreeResource is called on the request, so copy
// what is needed before freeing. Mind how handles are passed: MLMeshingDestroyClient takes the
// client by pointer and MLMeshingFreeResource the request by pointer, while the other rows take
// them by value. MLMeshingCreateClient also puts its output first, whereas the request calls put
// it last.
#define SIMDEVICE_MESHING_FUNCTIONS(X)                                           \
    X(MLMeshingCreateClient, PlatformResult,                                     \
      (PlatformHandle * out, const MeshingSettings* settings))                   \
    X(MLMeshingDestroyClient, PlatformResult, (PlatformHandle * client))         \
    X(MLMeshingFreeResource, PlatformResult,                                     \
      (PlatformHandle client, const PlatformHandle* request))                    \
    X(MLMeshingGetMeshInfoResult, PlatformResult,                                \
      (PlatformHandle client, PlatformHandle request, MeshInfoResult * out))     \
    X(MLMeshingGetMeshResult, PlatformResult,                                    \
      (PlatformHandle client, PlatformHandle request, MeshResult * out))         \
    X(MLMeshingInitSettings, PlatformResult, (MeshingSettings * out))            \
    X(MLMeshingRequestMesh, PlatformResult,                                      \
      (PlatformHandle client, const MeshRequest* request, PlatformHandle* out))  \
    X(MLMeshingRequestMeshInfo, PlatformResult,                                  \
      (PlatformHandle client, const MeshingBounds* bounds, PlatformHandle* out)) \
    X(MLMeshingUpdateSettings, PlatformResult,                                   \
      (PlatformHandle client, const MeshingSettings* settings))

// The device list and the tablet states each have a release call to pair with their getter. In the
// feedback calls `controller` is a single byte, so a larger number is cut to its low eight bits
// and 256 arrives as 0. The two LED calls order their values differently: `pattern` comes straight
// after the controller in the plain one, but after effect and speed in the effect one. These are
// all uint32_t, so a mix-up compiles.
#define SIMDEVICE_INPUT_FUNCTIONS(X)                                                          \
    X(MLInputCreate, PlatformResult, (const void* options, PlatformHandle* out))              \
    X(MLInputDestroy, PlatformResult, (PlatformHandle input))                                 \
    X(MLInputGetConnectedDevices, PlatformResult, (PlatformHandle input, void* out))          \
    X(MLInputGetControllerState, PlatformResult,                                              \
      (PlatformHandle input, ControllerInputState * states /* two */))                        \
    X(MLInputGetKeyboardState, PlatformResult, (PlatformHandle input, void* out))             \
    X(MLInputGetTabletDeviceStates, PlatformResult,                                           \
      (PlatformHandle input, void* out, uint32_t* count))                                     \
    X(MLInputReleaseConnectedDevicesList, PlatformResult, (PlatformHandle input, void* list)) \
    X(MLInputReleaseTabletDeviceStates, PlatformResult, (PlatformHandle input, void* states)) \
    X(MLInputSetControllerCallbacks, PlatformResult,                                          \
      (PlatformHandle input, const ControllerCallbacks* callbacks, void* user))               \
    X(MLInputSetKeyboardCallbacks, PlatformResult,                                            \
      (PlatformHandle input, const void* callbacks, void* user))                              \
    X(MLInputSetTabletDeviceCallbacks, PlatformResult,                                        \
      (PlatformHandle input, const void* callbacks, void* user))                              \
    X(MLInputStartControllerFeedbackPatternEffectLED, PlatformResult,                         \
      (PlatformHandle input, uint8_t controller, uint32_t effect, uint32_t speed,             \
       uint32_t pattern, uint32_t color, uint32_t duration))                                  \
    X(MLInputStartControllerFeedbackPatternLED, PlatformResult,                               \
      (PlatformHandle input, uint8_t controller, uint32_t pattern, uint32_t color,            \
       uint32_t duration))                                                                    \
    X(MLInputStartControllerFeedbackPatternVibe, PlatformResult,                              \
      (PlatformHandle input, uint8_t controller, uint32_t pattern, uint32_t intensity))

// Two answers come back: the result says whether the query worked, and the byte says whether a
// server is configured. Success is 0, so the result must not be read as the yes or no. The answer
// is a uint8_t, which fixes its width at one byte.
#define SIMDEVICE_REMOTE_FUNCTIONS(X) \
    X(MLRemoteIsServerConfigured, PlatformResult, (uint8_t * configured))

// The two format conversions return a bare uint32_t, so they have no result code to check.
// MLGraphicsBeginFrameEx fills one FrameInfo of 304 bytes, 64 plus two cameras of 120; its `frame`
// handle is what MLGraphicsEndFrame takes, and each camera holds a sync object handle. The clip
// extents calls must not share a record: the combined entry starts at byte 4 in LegacyClipExtents
// but at byte 8 in ClipExtents, so reading one as the other shifts every entry by four bytes.
// MLGraphicsDestroyClient takes the client by pointer, unlike the other calls on a client.
#define SIMDEVICE_GRAPHICS_FUNCTIONS(X)                                                           \
    X(MLGraphicsBeginFrame, PlatformResult,                                                       \
      (PlatformHandle client, const void* params, void* frame, void* buffers))                    \
    X(MLGraphicsBeginFrameEx, PlatformResult,                                                     \
      (PlatformHandle client, const FrameParameters* params, FrameInfo* info))                    \
    X(MLGraphicsCreateClientGL, PlatformResult,                                                   \
      (const GraphicsClientOptions* options, uint64_t glContext, PlatformHandle* out))            \
    X(MLGraphicsDestroyClient, PlatformResult, (PlatformHandle * client))                         \
    X(MLGraphicsEnableBlobCacheGL, PlatformResult, (PlatformHandle client))                       \
    X(MLGraphicsEndFrame, PlatformResult, (PlatformHandle client, PlatformHandle frame))          \
    X(MLGraphicsGetClientPerformanceInfo, PlatformResult,                                         \
      (PlatformHandle client, PerformanceInfo * out))                                             \
    X(MLGraphicsGetClipExtents, PlatformResult, (PlatformHandle client, LegacyClipExtents * out)) \
    X(MLGraphicsGetClipExtentsEx, PlatformResult,                                                 \
      (PlatformHandle client, const ClipExtentsParams* params, ClipExtents* out))                 \
    X(MLGraphicsGetRenderTargets, PlatformResult,                                                 \
      (PlatformHandle client, RenderTargetsInfo * out))                                           \
    X(MLGraphicsGLFormatFromMLSurfaceFormat, uint32_t, (uint32_t format))                         \
    X(MLGraphicsInitFrameParams, PlatformResult, (void* params))                                  \
    X(MLGraphicsMLSurfaceFormatFromGLFormat, uint32_t, (uint32_t format))                         \
    X(MLGraphicsSetFrameTimingHint, PlatformResult, (PlatformHandle client, uint32_t hint))       \
    X(MLGraphicsSignalSyncObjectGL, PlatformResult, (PlatformHandle client, PlatformHandle sync))

// F(family, library base name, function list)
#define SIMDEVICE_VENDOR_FAMILIES(F)                                              \
    F(PerceptionApi, "ml_perception_client", SIMDEVICE_PERCEPTION_FUNCTIONS)      \
    F(SnapshotApi, "ml_perception_client", SIMDEVICE_SNAPSHOT_FUNCTIONS)          \
    F(HeadTrackingApi, "ml_perception_client", SIMDEVICE_HEAD_TRACKING_FUNCTIONS) \
    F(EyeTrackingApi, "ml_perception_client", SIMDEVICE_EYE_TRACKING_FUNCTIONS)   \
    F(HandTrackingApi, "ml_perception_client", SIMDEVICE_HAND_TRACKING_FUNCTIONS) \
    F(ControllerApi, "ml_perception_client", SIMDEVICE_CONTROLLER_FUNCTIONS)      \
    F(ImageTrackerApi, "ml_perception_client", SIMDEVICE_IMAGE_TRACKER_FUNCTIONS) \
    F(MeshingApi, "ml_perception_client", SIMDEVICE_MESHING_FUNCTIONS)            \
    F(InputApi, "ml_input", SIMDEVICE_INPUT_FUNCTIONS)                            \
    F(RemoteApi, "ml_remote", SIMDEVICE_REMOTE_FUNCTIONS)                         \
    F(GraphicsApi, "ml_graphics", SIMDEVICE_GRAPHICS_FUNCTIONS)
