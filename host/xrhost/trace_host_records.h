// The host's records and the scripting layer's as a trace writes them (the
// vendor records are the trace core's): every field that crosses the
// boundary, none the other side keeps for itself.
//
// Threads: descriptions are built once on first use, read-only afterwards.
#pragma once

#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/gesture_records.h"
#include "veyrahost/boundary/image_tracking_records.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyratrace/record_layout.h"

VT_DECLARE_RECORD(simdevice::vendor::FrameUid)
VT_DECLARE_RECORD(veyrahost::Pose)
VT_DECLARE_RECORD(veyrahost::Vec2)
VT_DECLARE_RECORD(veyrahost::FrameHints)
VT_DECLARE_RECORD(veyrahost::HostProjection)
VT_DECLARE_RECORD(veyrahost::RenderParams)
VT_DECLARE_RECORD(veyrahost::RenderPass)
VT_DECLARE_RECORD(veyrahost::CullingPass)
VT_DECLARE_RECORD(veyrahost::NextFrameDesc)
VT_DECLARE_RECORD(veyrahost::GraphicsThreadStartRecord)
VT_DECLARE_RECORD(veyrahost::HostTextureDesc)
VT_DECLARE_RECORD(veyrahost::LifecycleProvider)
VT_DECLARE_RECORD(veyrahost::GraphicsThreadProvider)
VT_DECLARE_RECORD(veyrahost::InputProviderCallbacks)
VT_DECLARE_RECORD(veyrahost::MeshProviderCallbacks)
VT_DECLARE_RECORD(veyrahost::BoneValue)
VT_DECLARE_RECORD(veyrahost::HandValue)
VT_DECLARE_RECORD(veyrahost::EyesValue)
VT_DECLARE_RECORD(veyrahost::MeshId)
VT_DECLARE_RECORD(veyrahost::MeshInfo)
VT_DECLARE_RECORD(veyrahost::HandTrackingConfiguration)
VT_DECLARE_RECORD(veyrahost::GestureId)
VT_DECLARE_RECORD(veyrahost::KeyPoseGestureEvent)
VT_DECLARE_RECORD(veyrahost::TouchpadGestureEvent)
VT_DECLARE_RECORD(veyrahost::ReferenceImageRecord)
VT_DECLARE_RECORD(veyrahost::Guid128)
VT_DECLARE_RECORD(veyrahost::TrackedImage)
VT_DECLARE_RECORD(veyrahost::ImageChanges)
