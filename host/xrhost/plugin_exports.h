// The plug-in's exports that xrhost calls, as the engine's scripting layer
// calls them, looked up by name once after the plug-in is loaded. A missing
// one stays null and is named in the session's failures.
//
// Threads: filled once on the main thread, read-only afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_meshing_records.h"
#include "imagetracking/reference_image_record.h"
#include "imagetracking/tracked_image_records.h"
#include "platform/platform_types.h"
#include "veyrahost/host_simulator.h"

struct PluginExports {
    // Perception and poses.
    void* (*RetainPerceptionStack)() = nullptr;
    void (*ReleasePerceptionStack)(void*) = nullptr;
    uint8_t (*TryGetTaggedPose)(const FrameUid*, const char*, float*) = nullptr;
    uint8_t (*RemoteInitialize)() = nullptr;
    // Rendering.
    void (*RenderingSetParameter)(const char*, float) = nullptr;
    uint8_t (*RenderingTryGetParameter)(const char*, float*) = nullptr;
    // Input switches.
    void (*InputSetControllerTrackerActive)(uint8_t) = nullptr;
    void (*InputSetEyeTrackerActive)(uint8_t) = nullptr;
    // Gestures.
    uint8_t (*GesturesCreate)() = nullptr;
    void (*GesturesGetDefaultConfiguration)(void*) = nullptr;
    void (*GesturesStart)() = nullptr;
    void (*GesturesStop)() = nullptr;
    void (*GesturesSetHandGesturesEnabled)(uint8_t) = nullptr;
    void (*GesturesSetControllerGesturesEnabled)(uint8_t) = nullptr;
    uint8_t (*GesturesIsHandGesturesEnabled)() = nullptr;
    uint8_t (*GesturesIsControllerGesturesEnabled)() = nullptr;
    const void* (*GesturesGetKeyPoseGestureEventsPtr)(uint32_t*, uint32_t*) = nullptr;
    const void* (*GesturesGetTouchpadGestureEventsPtr)(uint32_t*, uint32_t*) = nullptr;
    // Meshing.
    void (*MeshingSetBounds)(const float*, const float*, const float*) = nullptr;
    void (*MeshingSetDensity)(float) = nullptr;
    void (*MeshingSetBatchSize)(int32_t) = nullptr;
    uint8_t (*MeshingRegisterHandlers)(void (*)(uint64_t), void (*)()) = nullptr;
    const float* (*MeshingAcquireConfidence)(const MeshId*, uint32_t*) = nullptr;
    void (*MeshingReleaseConfidence)(const MeshId*) = nullptr;
    // Image tracking.
    void* (*ImageDatabaseConstruct)() = nullptr;
    uint8_t (*ImageDatabaseAddImage)(void*, void*, const ReferenceImageRecord*, const void*,
                                     uint32_t, uint32_t, const char*) = nullptr;
    uint32_t (*ImageDatabaseGetReferenceImageCount)(void*) = nullptr;
    int32_t (*RcoRelease)(void*) = nullptr;
    void* (*ImageTrackingConstruct)() = nullptr;
    void (*ImageTrackingDestroy)(void*) = nullptr;
    uint8_t (*ImageTrackingTryCreateNativeTracker)(void*) = nullptr;
    void (*ImageTrackingSetDatabase)(void*, void*) = nullptr;
    uint8_t (*ImageTrackingTrySetMaximumNumberOfMovingImages)(void*, int32_t) = nullptr;
    ImageChanges* (*ImageTrackingAcquireChanges)(void*, TrackedImage**, uint32_t*, TrackedImage**,
                                                 uint32_t*, TrackableId**, uint32_t*,
                                                 uint32_t*) = nullptr;
    void (*ImageTrackingReleaseChanges)(ImageChanges*) = nullptr;

    // Looks every export up; the names not found go into `missing`.
    void Find(const veyrahost::HostSimulator& host, std::vector<std::string>* missing);
};
