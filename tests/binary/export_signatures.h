// The signatures, in the host's and the simulator's own record definitions,
// of the exports whose arguments are boundary records. Tests call those
// exports through these (PLUGIN_EXPORT_AS, LOADED_EXPORT_AS) rather than
// through the plug-in's declarations, so that a record laid out differently
// on the two sides fails a test instead of compiling away.
#pragma once

#include <cstdint>

#include "simdevice/vendor/controller_records.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/image_tracking_records.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/boundary/pose.h"

namespace export_signatures {

using simdevice::vendor::FrameUid;

using TryGetPose = uint8_t(const FrameUid*, veyrahost::Pose*);
using TryGetTaggedPose = uint8_t(const FrameUid*, const char*, veyrahost::Pose*);
using AcquireConfidence = const float*(const veyrahost::MeshId*, uint32_t*);
using ReleaseConfidence = void(const veyrahost::MeshId*);
using UpdateSettings = void(const veyrahost::MeshingSettingsRecord*);
using SetStationary = uint8_t(void*, const veyrahost::Guid128*, uint8_t);
using ControllerConfigurationOut = void(simdevice::vendor::ControllerConfiguration*);
using ControllerConfigurationIn = void(const simdevice::vendor::ControllerConfiguration*);

}  // namespace export_signatures
