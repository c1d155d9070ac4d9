// The eleven vendor API tables. Each family is listed once below, entries in
// table order (alphabetical, ignoring case); that one list produces the
// table's fields, its fallbacks and its resolution loop.
//
// A table never holds an empty entry: an entry that cannot be resolved keeps
// its fallback (UnresolvedSymbolStub: 4, or 0 for the entries that do not
// return a result). `missing` records, per entry, that the library loaded but
// lacked the function, for callers that must refuse an incomplete table.
//
// Threads: any. Tables are immutable once built and shared through
// std::shared_ptr; the accessors serialise the build of each family.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/os.h"
#include "platform/platform_types.h"
#include "platform/vendor_records.h"

// X(name, result type, parameters)
#define VEYRA_PERCEPTION_API(X)                                             \
    X(MLPerceptionGetSnapshot, PlatformResult, (PlatformSnapshot * out))    \
    X(MLPerceptionInitSettings, PlatformResult, (PerceptionSettings * out)) \
    X(MLPerceptionReleaseSnapshot, PlatformResult, (PlatformSnapshot snap)) \
    X(MLPerceptionShutdown, PlatformResult, ())                             \
    X(MLPerceptionStartup, PlatformResult, (PerceptionSettings * settings))

// MLSnapshotGetResultString returns text, so its fallback gives a null pointer where
// MLSnapshotGetTransform's gives a failure result; a caller that prints the text must allow for
// null. The parentheses round each parameter list make it a single macro argument, so the commas
// between parameters do not split it. An entry added here needs them too, and its result type must
// not contain a bare comma.
#define VEYRA_SNAPSHOT_API(X)                                    \
    X(MLSnapshotGetResultString, const char*, (uint32_t result)) \
    X(MLSnapshotGetTransform, PlatformResult,                    \
      (const void* snapshot, const FrameUid* id, PlatformTransform* out))

// The fallbacks ignore their arguments, so after a failed MLHeadTrackingCreate from a fallback
// `out` still holds what the caller put there. Check the result before using a handle, map events,
// state or frame id. The position in the list gives the entry's bit: MLHeadTrackingGetMapEvents is
// third, so its index is 2, and a library without it sets `missing` to 1 << 2 = 4.
#define VEYRA_HEAD_TRACKING_API(X)                                                               \
    X(MLHeadTrackingCreate, PlatformResult, (PlatformHandle * out))                              \
    X(MLHeadTrackingDestroy, PlatformResult, (PlatformHandle tracker))                           \
    X(MLHeadTrackingGetMapEvents, PlatformResult, (PlatformHandle tracker, uint64_t * out))      \
    X(MLHeadTrackingGetState, PlatformResult, (PlatformHandle tracker, HeadTrackingState * out)) \
    X(MLHeadTrackingGetStaticData, PlatformResult, (PlatformHandle tracker, FrameUid * out))

// This family names the same library as the other tracking families but has a table of its own,
// with its own load, module handle and `missing` bits. A function lacking here therefore marks
// nothing in another family's table. If only MLEyeTrackingGetStaticData (index 3) were lacking,
// `missing` would be 8 and the other three entries would still be the vendor's functions.
#define VEYRA_EYE_TRACKING_API(X)                                                              \
    X(MLEyeTrackingCreate, PlatformResult, (PlatformHandle * out))                             \
    X(MLEyeTrackingDestroy, PlatformResult, (PlatformHandle tracker))                          \
    X(MLEyeTrackingGetState, PlatformResult, (PlatformHandle tracker, EyeTrackingState * out)) \
    X(MLEyeTrackingGetStaticData, PlatformResult,                                              \
      (PlatformHandle tracker, EyeTrackingStaticData * out))

// MLHandTrackingGetData and MLHandTrackingGetDataEx are separate entries, each looked up by its
// full name, so one can be missing while the other resolves; test the one that is called.
// MLHandTrackingGetConfiguration and MLHandTrackingGetData take their output as void*, so the
// compiler accepts a pointer to any record there, while the Ex entry checks for HandTrackingData.
#define VEYRA_HAND_TRACKING_API(X)                                                                 \
    X(MLHandTrackingCreate, PlatformResult, (PlatformHandle * out))                                \
    X(MLHandTrackingDestroy, PlatformResult, (PlatformHandle tracker))                             \
    X(MLHandTrackingGetConfiguration, PlatformResult, (PlatformHandle tracker, void* out))         \
    X(MLHandTrackingGetData, PlatformResult, (PlatformHandle tracker, void* out))                  \
    X(MLHandTrackingGetDataEx, PlatformResult, (PlatformHandle tracker, HandTrackingData * out))   \
    X(MLHandTrackingGetStaticData, PlatformResult, (PlatformHandle tracker, HandStaticData * out)) \
    X(MLHandTrackingSetConfiguration, PlatformResult,                                              \
      (PlatformHandle tracker, const HandTrackingConfiguration* config))

// The [2] on `states` is only a comment: the parameter is a plain pointer, and a caller passing
// one record would compile. The caller has to supply an array of two. MLControllerCreate and
// MLControllerCreateEx differ in the type of `config`, and only the second lets the compiler check
// it. Both write a handle through `out`, of the type the destroy and state entries take.
#define VEYRA_CONTROLLER_API(X)                                                      \
    X(MLControllerCreate, PlatformResult, (const void* config, PlatformHandle* out)) \
    X(MLControllerCreateEx, PlatformResult,                                          \
      (const ControllerConfiguration* config, PlatformHandle* out))                  \
    X(MLControllerDestroy, PlatformResult, (PlatformHandle tracker))                 \
    X(MLControllerGetState, PlatformResult,                                          \
      (PlatformHandle tracker, ControllerTrackingState * states /* [2] */))

// Several entries take a tracker handle and a target handle side by side. Both have the type
// PlatformHandle, so swapping them compiles; the tracker comes first throughout this list. The two
// add entries hand back the target through their last parameter, and that handle is what the
// result, static data, remove and target settings entries take. MLImageTrackerUpdateSettings
// applies to a tracker and MLImageTrackerUpdateTargetSettings to one target, with different
// settings records.
#define VEYRA_IMAGE_TRACKER_API(X)                                                                 \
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

// Handles are passed in two ways here. MLMeshingDestroyClient takes the address of the client
// handle and MLMeshingFreeResource the address of the request handle, while the result entries
// take both by value. MLMeshingCreateClient also puts its output first, where the request entries
// put it last. A request entry writes a request handle, which goes to the result entry of the same
// kind: MLMeshingRequestMeshInfo pairs with MLMeshingGetMeshInfoResult, and MLMeshingRequestMesh
// with MLMeshingGetMeshResult.
#define VEYRA_MESHING_API(X)                                                     \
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

// Many parameters here are void*, for the keyboard and tablet records among others, so the
// compiler does not check what a caller passes; only the controller state and controller callbacks
// have typed records. As in the controller family, `states` of MLInputGetControllerState must
// point to two records. The three feedback entries take rows of uint32_t values in different
// orders: `pattern` is the third argument of two of them but the fifth of the EffectLED one, and a
// mix-up compiles.
#define VEYRA_INPUT_API(X)                                                                    \
    X(MLInputCreate, PlatformResult, (const void* options, PlatformHandle* out))              \
    X(MLInputDestroy, PlatformResult, (PlatformHandle input))                                 \
    X(MLInputGetConnectedDevices, PlatformResult, (PlatformHandle input, void* out))          \
    X(MLInputGetControllerState, PlatformResult,                                              \
      (PlatformHandle input, ControllerInputState * states /* [2] */))                        \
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

// With a single entry, `missing` can only be 0 or 1. The answer comes through `out` and the result
// says only whether the query worked, so both have to be looked at.
#define VEYRA_REMOTE_API(X) X(MLRemoteIsServerConfigured, PlatformResult, (uint8_t * out))

// The order ignores case, which shows at MLGraphicsGLFormatFromMLSurfaceFormat: it follows
// MLGraphicsGetRenderTargets because e sorts before l, although a case-sensitive sort would put
// the capital L first. That entry and MLGraphicsMLSurfaceFormatFromGLFormat return a format code,
// so their fallbacks give 0 and no failure result; callers must treat 0 as no format.
// MLGraphicsDestroyClient takes the address of the handle, the other client entries its value.
#define VEYRA_GRAPHICS_API(X)                                                                     \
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

// Table name, vendor library base name, entry list.
#define VEYRA_API_TABLES(T)                                             \
    T(PerceptionApi, "ml_perception_client", VEYRA_PERCEPTION_API)      \
    T(SnapshotApi, "ml_perception_client", VEYRA_SNAPSHOT_API)          \
    T(HeadTrackingApi, "ml_perception_client", VEYRA_HEAD_TRACKING_API) \
    T(EyeTrackingApi, "ml_perception_client", VEYRA_EYE_TRACKING_API)   \
    T(HandTrackingApi, "ml_perception_client", VEYRA_HAND_TRACKING_API) \
    T(ControllerApi, "ml_perception_client", VEYRA_CONTROLLER_API)      \
    T(ImageTrackerApi, "ml_perception_client", VEYRA_IMAGE_TRACKER_API) \
    T(MeshingApi, "ml_perception_client", VEYRA_MESHING_API)            \
    T(InputApi, "ml_input", VEYRA_INPUT_API)                            \
    T(RemoteApi, "ml_remote", VEYRA_REMOTE_API)                         \
    T(GraphicsApi, "ml_graphics", VEYRA_GRAPHICS_API)

// Declares one function pointer: `params` brings its own parentheses, so MLPerceptionShutdown
// becomes PlatformResult(*MLPerceptionShutdown) (). The field has no initialiser, so the table
// stays an aggregate that `new Table{}` zeroes before the fallbacks are stored.
#define VEYRA_API_ENTRY_FIELD(name, result, params) result(*name) params;
// The trailing comma lets kEntryCount follow the list and equal its length: the perception family
// runs from kMLPerceptionGetSnapshot = 0 to kMLPerceptionStartup = 4, and kEntryCount is 5.
// Reordering a list renumbers its bits, but building and testing `missing` use the same
// enumerators and stay in step.
#define VEYRA_API_ENTRY_INDEX(name, result, params) k##name,

// One record per family: the entries in order, then the module handle, then
// the set of entries the loaded library lacked (bit k set: entry k).
#define VEYRA_DECLARE_API_TABLE(Table, library, LIST)                       \
    struct Table {                                                          \
        enum Entry : uint32_t { LIST(VEYRA_API_ENTRY_INDEX) kEntryCount };  \
        LIST(VEYRA_API_ENTRY_FIELD)                                         \
        os::ModuleHandle module;                                            \
        uint64_t missing;                                                   \
        /* The library loaded but lacked this entry's function. */          \
        bool Missing(Entry entry) const { return (missing >> entry) & 1u; } \
    };                                                                      \
    static_assert(Table::kEntryCount <= 64);                                \
    std::shared_ptr<Table> Acquire##Table();

namespace veyra::platform {

// Expands to one struct and one Acquire function declaration per row; api_tables.cpp and
// api_table_caches.h expand the same rows into the definitions and the caches, so the family lists
// must stay defined after this header. A table whose library failed to load has a null `module`
// and `missing` equal to 0, so Missing returns false for every entry; callers that need the real
// functions test `module` as well. The 64-entry limit comes from the width of `missing`; the
// longest list, graphics, uses 15 bits.
VEYRA_API_TABLES(VEYRA_DECLARE_API_TABLE)

}  // namespace veyra::platform

#undef VEYRA_DECLARE_API_TABLE
