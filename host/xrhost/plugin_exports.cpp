#include "plugin_exports.h"

namespace {

template <typename Function>
void Look(const veyrahost::HostSimulator& host, const char* name, Function* out,
          std::vector<std::string>* missing) {
    *out = reinterpret_cast<Function>(host.FindExport(name));
    if (*out == nullptr) missing->push_back(name);
}

}  // namespace

void PluginExports::Find(const veyrahost::HostSimulator& host, std::vector<std::string>* missing) {
    Look(host, "Veyra_RetainPerceptionStack", &RetainPerceptionStack, missing);
    Look(host, "Veyra_ReleasePerceptionStack", &ReleasePerceptionStack, missing);
    Look(host, "Veyra_TryGetTaggedPose", &TryGetTaggedPose, missing);
    Look(host, "Veyra_RemoteInitialize", &RemoteInitialize, missing);
    Look(host, "Veyra_RenderingSetParameter", &RenderingSetParameter, missing);
    Look(host, "Veyra_RenderingTryGetParameter", &RenderingTryGetParameter, missing);
    Look(host, "Veyra_InputSetControllerTrackerActive", &InputSetControllerTrackerActive, missing);
    Look(host, "Veyra_InputSetEyeTrackerActive", &InputSetEyeTrackerActive, missing);
    Look(host, "Veyra_GesturesCreate", &GesturesCreate, missing);
    Look(host, "Veyra_GesturesGetDefaultConfiguration", &GesturesGetDefaultConfiguration, missing);
    Look(host, "Veyra_GesturesStart", &GesturesStart, missing);
    Look(host, "Veyra_GesturesStop", &GesturesStop, missing);
    Look(host, "Veyra_GesturesSetHandGesturesEnabled", &GesturesSetHandGesturesEnabled, missing);
    Look(host, "Veyra_GesturesSetControllerGesturesEnabled", &GesturesSetControllerGesturesEnabled,
         missing);
    Look(host, "Veyra_GesturesIsHandGesturesEnabled", &GesturesIsHandGesturesEnabled, missing);
    Look(host, "Veyra_GesturesIsControllerGesturesEnabled", &GesturesIsControllerGesturesEnabled,
         missing);
    Look(host, "Veyra_GesturesGetKeyPoseGestureEventsPtr", &GesturesGetKeyPoseGestureEventsPtr,
         missing);
    Look(host, "Veyra_GesturesGetTouchpadGestureEventsPtr", &GesturesGetTouchpadGestureEventsPtr,
         missing);
    Look(host, "Veyra_MeshingSetBounds", &MeshingSetBounds, missing);
    Look(host, "Veyra_MeshingSetDensity", &MeshingSetDensity, missing);
    Look(host, "Veyra_MeshingSetBatchSize", &MeshingSetBatchSize, missing);
    Look(host, "Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers",
         &MeshingRegisterHandlers, missing);
    Look(host, "Veyra_MeshingAcquireConfidence", &MeshingAcquireConfidence, missing);
    Look(host, "Veyra_MeshingReleaseConfidence", &MeshingReleaseConfidence, missing);
    Look(host, "Veyra_ImageDatabase_Construct", &ImageDatabaseConstruct, missing);
    Look(host, "Veyra_ImageDatabase_AddImage", &ImageDatabaseAddImage, missing);
    Look(host, "Veyra_ImageDatabase_GetReferenceImageCount", &ImageDatabaseGetReferenceImageCount,
         missing);
    Look(host, "Veyra_rco_release", &RcoRelease, missing);
    Look(host, "Veyra_ImageTracking_Construct", &ImageTrackingConstruct, missing);
    Look(host, "Veyra_ImageTracking_Destroy", &ImageTrackingDestroy, missing);
    Look(host, "Veyra_ImageTracking_TryCreateNativeTracker", &ImageTrackingTryCreateNativeTracker,
         missing);
    Look(host, "Veyra_ImageTracking_SetDatabase", &ImageTrackingSetDatabase, missing);
    Look(host, "Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages",
         &ImageTrackingTrySetMaximumNumberOfMovingImages, missing);
    Look(host, "Veyra_ImageTracking_AcquireChanges", &ImageTrackingAcquireChanges, missing);
    Look(host, "Veyra_ImageTracking_ReleaseChanges", &ImageTrackingReleaseChanges, missing);
}
