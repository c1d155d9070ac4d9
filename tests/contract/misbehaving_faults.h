// The faults the misbehaving test plug-in can commit, one per load, chosen
// through its export MisbehavingPlugin_SetFault before ZylkoPluginLoad (or
// the environment variable MISBEHAVING_PLUGIN_FAULT, the fault's number).
// Unless a fault says otherwise it is committed once, in the third call of
// the callback named, so in the third frame the host drives.
//
// Threads: the setter is called while the plug-in is not being driven.
#pragma once

#include <cstdint>

namespace misbehaving {

inline constexpr uint32_t kFaultFrame = 3;

enum Fault : uint32_t {
    kNoFault,
    // ReportDeviceState (update type 0).
    kUndescribedFeature,  // writes feature 99 of a six-feature device
    kWrongKind,           // writes the Boolean feature as an Axis1D
    kCustomSize,          // writes 4 bytes into the 8-byte custom feature
    kRotationNotUnit,     // a rotation of length 2
    kPositionNotFinite,   // a position with a NaN
    // UpdateFrame.
    kStaleStateHandle,     // disconnects its device, then writes through its old handle
    kTextureOnMainThread,  // creates (and destroys) a texture from the main thread
    // PrepareNextFrame.
    kRenderPoseNotUnit,      // a view's rotation of length 0.5
    kProjectionNotFinite,    // a view's projection with an infinity
    kCullingSingular,        // the culling pass's projection all zero
    kUnknownPassTexture,     // a render pass naming a texture never created
    kInputOnGraphicsThread,  // calls an input entry from the graphics thread
    // SubmitFrame.
    kQueryUnknownTexture,  // queries a texture id never created
    kDestroyTwice,         // creates a texture and destroys it twice
    // AcquireMesh.
    kIndexPastVertices,  // a triangle's index points past the three vertices
    kPartialTriangle,    // four indices for triangles
    kPointCloudCounts,   // a point cloud of three vertices with two indices
    // Registration, at load and Initialize (frame 0).
    kEmptyLifecycleEntry,  // the meshing lifecycle record lacks Stop
    kEmptyGraphicsEntry,   // the graphics-thread record lacks SubmitFrame
    kEmptyInputEntry,      // the input record lacks HandleDeviceCommand
    // ReportDeviceState (update type 0), beyond what the host keeps.
    kFeatureFlood,  // writes feature 99 kFloodWrites times
};

inline constexpr uint32_t kFloodWrites = 1200;

}  // namespace misbehaving
