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
#include "veyrahost/host_simulator.h"

// X(name): every export xrhost calls.
#define XRHOST_PLUGIN_EXPORTS(X)                               \
    X(RetainPerceptionStack)                                   \
    X(ReleasePerceptionStack)                                  \
    X(TryGetTaggedPose)                                        \
    X(RemoteInitialize)                                        \
    X(RenderingSetParameter)                                   \
    X(RenderingTryGetParameter)                                \
    X(InputSetControllerTrackerActive)                         \
    X(InputSetEyeTrackerActive)                                \
    X(GesturesCreate)                                          \
    X(GesturesGetDefaultConfiguration)                         \
    X(GesturesStart)                                           \
    X(GesturesStop)                                            \
    X(GesturesSetHandGesturesEnabled)                          \
    X(GesturesSetControllerGesturesEnabled)                    \
    X(GesturesIsHandGesturesEnabled)                           \
    X(GesturesIsControllerGesturesEnabled)                     \
    X(GesturesGetKeyPoseGestureEventsPtr)                      \
    X(GesturesGetTouchpadGestureEventsPtr)                     \
    X(MeshingSetBounds)                                        \
    X(MeshingSetDensity)                                       \
    X(MeshingSetBatchSize)                                     \
    X(Meshing_RegisterSubsystemLifecycleEventCallbackHandlers) \
    X(MeshingAcquireConfidence)                                \
    X(MeshingReleaseConfidence)                                \
    X(ImageDatabase_Construct)                                 \
    X(ImageDatabase_AddImage)                                  \
    X(ImageDatabase_GetReferenceImageCount)                    \
    X(rco_release)                                             \
    X(ImageTracking_Construct)                                 \
    X(ImageTracking_Destroy)                                   \
    X(ImageTracking_TryCreateNativeTracker)                    \
    X(ImageTracking_SetDatabase)                               \
    X(ImageTracking_TrySetMaximumNumberOfMovingImages)         \
    X(ImageTracking_AcquireChanges)                            \
    X(ImageTracking_ReleaseChanges)

struct PluginExports {
#define XRHOST_EXPORT_MEMBER(name) decltype(&Veyra_##name) name = nullptr;
    XRHOST_PLUGIN_EXPORTS(XRHOST_EXPORT_MEMBER)
#undef XRHOST_EXPORT_MEMBER

    // Looks every export up; the names not found go into `missing`.
    void Find(const veyrahost::HostSimulator& host, std::vector<std::string>* missing);
};
