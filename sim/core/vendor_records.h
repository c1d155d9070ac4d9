// The vendor records the core fills and reads (simdevice/vendor/), used
// unqualified throughout the core.
#pragma once

#include "simdevice/vendor/controller_records.h"
#include "simdevice/vendor/conventions.h"
#include "simdevice/vendor/graphics_records.h"
#include "simdevice/vendor/image_tracker_records.h"
#include "simdevice/vendor/meshing_records.h"
#include "simdevice/vendor/perception_records.h"
#include "simdevice/vendor/tracking_records.h"

using namespace simdevice::vendor;
