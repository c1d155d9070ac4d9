// The platform functions a trace knows, numbered in the order of the
// simulator's list of vendor functions by family (simdevice/vendor/
// functions.h), and the descriptions of the vendor records they pass. The
// recording and the replay platform number their calls alike, so the trace
// core finds each call's description by its number.
//
// Threads: constants, and descriptions built once on first use.
#pragma once

#include <cstdint>

#include "simdevice/vendor/functions.h"
#include "veyratrace/record_layout.h"

namespace veyratrace {

enum PlatformFunction : uint32_t {
#define VT_PLATFORM_INDEX(name, result, params) kPlatform_##name,
#define VT_PLATFORM_FAMILY_INDEX(family, library, LIST) LIST(VT_PLATFORM_INDEX)
    SIMDEVICE_VENDOR_FAMILIES(VT_PLATFORM_FAMILY_INDEX)
#undef VT_PLATFORM_FAMILY_INDEX
#undef VT_PLATFORM_INDEX
        kPlatformFunctionCount
};

// The size of the gesture record the controller callbacks pass.
inline constexpr uint32_t kControllerGestureRecordSize = 40;

}  // namespace veyratrace

VT_DECLARE_RECORD(simdevice::vendor::FrameUid)
VT_DECLARE_RECORD(simdevice::vendor::PlatformTransform)
VT_DECLARE_RECORD(simdevice::vendor::PerceptionSettings)
VT_DECLARE_RECORD(simdevice::vendor::HeadTrackingState)
VT_DECLARE_RECORD(simdevice::vendor::EyeTrackingState)
VT_DECLARE_RECORD(simdevice::vendor::EyeTrackingStaticData)
VT_DECLARE_RECORD(simdevice::vendor::HandState)
VT_DECLARE_RECORD(simdevice::vendor::HandTrackingData)
VT_DECLARE_RECORD(simdevice::vendor::KeyPointRecord)
VT_DECLARE_RECORD(simdevice::vendor::HandStaticBlock)
VT_DECLARE_RECORD(simdevice::vendor::HandStaticData)
VT_DECLARE_RECORD(simdevice::vendor::HandTrackingConfiguration)
VT_DECLARE_RECORD(simdevice::vendor::ControllerInputState)
VT_DECLARE_RECORD(simdevice::vendor::ControllerStream)
VT_DECLARE_RECORD(simdevice::vendor::ControllerTrackingState)
VT_DECLARE_RECORD(simdevice::vendor::ControllerConfiguration)
VT_DECLARE_RECORD(simdevice::vendor::ControllerCallbacks)
VT_DECLARE_RECORD(simdevice::vendor::ImageTrackerSettings)
VT_DECLARE_RECORD(simdevice::vendor::ImageTargetSettings)
VT_DECLARE_RECORD(simdevice::vendor::ImageTargetResult)
VT_DECLARE_RECORD(simdevice::vendor::ImageTargetStaticData)
VT_DECLARE_RECORD(simdevice::vendor::MeshingSettings)
VT_DECLARE_RECORD(simdevice::vendor::MeshingBounds)
VT_DECLARE_RECORD(simdevice::vendor::MeshId)
VT_DECLARE_RECORD(simdevice::vendor::BlockInfo)
VT_DECLARE_RECORD(simdevice::vendor::MeshInfoResult)
VT_DECLARE_RECORD(simdevice::vendor::BlockRequest)
VT_DECLARE_RECORD(simdevice::vendor::MeshRequest)
VT_DECLARE_RECORD(simdevice::vendor::BlockMesh)
VT_DECLARE_RECORD(simdevice::vendor::MeshResult)
VT_DECLARE_RECORD(simdevice::vendor::GraphicsClientOptions)
VT_DECLARE_RECORD(simdevice::vendor::RenderTarget)
VT_DECLARE_RECORD(simdevice::vendor::RenderTargetBuffer)
VT_DECLARE_RECORD(simdevice::vendor::RenderTargetsInfo)
VT_DECLARE_RECORD(simdevice::vendor::ClipExtentsParams)
VT_DECLARE_RECORD(simdevice::vendor::ClipExtentsEntry)
VT_DECLARE_RECORD(simdevice::vendor::ClipExtents)
VT_DECLARE_RECORD(simdevice::vendor::LegacyClipExtents)
VT_DECLARE_RECORD(simdevice::vendor::FrameParameters)
VT_DECLARE_RECORD(simdevice::vendor::FrameCamera)
VT_DECLARE_RECORD(simdevice::vendor::FrameInfo)
VT_DECLARE_RECORD(simdevice::vendor::PerformanceInfo)
