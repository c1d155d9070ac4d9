// The plug-in's exports that xrhost calls, as the engine's scripting layer
// calls them, looked up by name once after the plug-in is loaded and typed
// from their declarations in the plug-in's export headers, so that a changed
// signature fails to compile here. A missing one stays null and is named in
// the session's failures. Each member is named as its export without the
// "Veyra_" prefix.
//
// Threads: filled once on the main thread, read-only afterwards.
#pragma once

#include <string>
#include <vector>

#include "display/display_exports.h"
#include "gestures/gesture_exports.h"
#include "imagetracking/image_tracking_exports.h"
#include "input/input_exports.h"
#include "meshing/meshing_exports.h"
#include "perception/perception_exports.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/image_tracking_records.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/boundary/pose.h"
#include "veyrahost/host_simulator.h"

// Every export xrhost calls: X(name) typed as declared, AS(name, type) with
// a signature of xrhost's own over the host's and the device's records,
// checked against the declaration (FIND_PLUGIN_EXPORT_AS), for the exports
// whose records xrhost reads or writes.
#define XRHOST_PLUGIN_EXPORTS(X, AS)                                                             \
    X(RetainPerceptionStack)                                                                     \
    X(ReleasePerceptionStack)                                                                    \
    AS(TryGetTaggedPose,                                                                         \
       uint8_t (*)(const simdevice::vendor::FrameUid*, const char*, veyrahost::Pose*))           \
    X(RemoteInitialize)                                                                          \
    X(RenderingSetParameter)                                                                     \
    X(RenderingTryGetParameter)                                                                  \
    X(InputSetControllerTrackerActive)                                                           \
    X(InputSetEyeTrackerActive)                                                                  \
    X(GesturesCreate)                                                                            \
    X(GesturesGetDefaultConfiguration)                                                           \
    X(GesturesStart)                                                                             \
    X(GesturesStop)                                                                              \
    X(GesturesSetHandGesturesEnabled)                                                            \
    X(GesturesSetControllerGesturesEnabled)                                                      \
    X(GesturesIsHandGesturesEnabled)                                                             \
    X(GesturesIsControllerGesturesEnabled)                                                       \
    X(GesturesGetKeyPoseGestureEventsPtr)                                                        \
    X(GesturesGetTouchpadGestureEventsPtr)                                                       \
    X(MeshingSetBounds)                                                                          \
    X(MeshingSetDensity)                                                                         \
    X(MeshingSetBatchSize)                                                                       \
    X(Meshing_RegisterSubsystemLifecycleEventCallbackHandlers)                                   \
    AS(MeshingAcquireConfidence, const float* (*)(const veyrahost::MeshId*, uint32_t*))          \
    AS(MeshingReleaseConfidence, void (*)(const veyrahost::MeshId*))                             \
    X(ImageDatabase_Construct)                                                                   \
    AS(ImageDatabase_AddImage, uint8_t (*)(void*, void*, const veyrahost::ReferenceImageRecord*, \
                                           const void*, uint32_t, uint32_t, const char*))        \
    X(ImageDatabase_GetReferenceImageCount)                                                      \
    X(rco_release)                                                                               \
    X(ImageTracking_Construct)                                                                   \
    X(ImageTracking_Destroy)                                                                     \
    X(ImageTracking_TryCreateNativeTracker)                                                      \
    X(ImageTracking_SetDatabase)                                                                 \
    X(ImageTracking_TrySetMaximumNumberOfMovingImages)                                           \
    AS(ImageTracking_AcquireChanges,                                                             \
       veyrahost::ImageChanges* (*)(void*, veyrahost::TrackedImage**, uint32_t*,                 \
                                    veyrahost::TrackedImage**, uint32_t*,                        \
                                    veyrahost::TrackableId**, uint32_t*, uint32_t*))             \
    AS(ImageTracking_ReleaseChanges, void (*)(veyrahost::ImageChanges*))

struct PluginExports {
    template <typename Function>
    using Typed = Function;  // a function pointer type as a member's type

#define XRHOST_EXPORT_MEMBER(name) decltype(&Veyra_##name) name = nullptr;
#define XRHOST_EXPORT_MEMBER_AS(name, ...) Typed<__VA_ARGS__> name = nullptr;
    XRHOST_PLUGIN_EXPORTS(XRHOST_EXPORT_MEMBER, XRHOST_EXPORT_MEMBER_AS)
#undef XRHOST_EXPORT_MEMBER_AS
#undef XRHOST_EXPORT_MEMBER

    // Looks every export up; the names not found go into `missing`.
    void Find(const veyrahost::HostSimulator& host, std::vector<std::string>* missing);
};
