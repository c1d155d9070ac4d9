// The shared objects that exist at most once per process, and the weak
// caches through which their users find the live instance
// (core/process_objects.cpp).
//
// Threads: any. Each cache guards itself (core/weak_cache.h); each eye holder
// is guarded by the mutex of the file that sets it (input/eye_tracker_exports.cpp,
// input/device_commands.cpp).
#pragma once

#include <memory>

#include "core/weak_cache.h"

class PerceptionStack;
class HeadTrackingDataSource;
class DisplayState;
class ControllerDataSource;
class HandTrackingDataSource;
class EyeTrackingDataSource;

extern WeakCache<ControllerDataSource> g_ControllerDataSourceCache;
extern WeakCache<EyeTrackingDataSource> g_EyeTrackingDataSourceCache;
extern WeakCache<HandTrackingDataSource> g_HandTrackingDataSourceCache;
extern WeakCache<HeadTrackingDataSource> g_HeadTrackingDataSourceCache;
extern WeakCache<PerceptionStack> g_PerceptionStackCache;
extern WeakCache<DisplayState> g_DisplayStateCache;

// Holders of the eye-tracking source: the one the eye-tracker exports set,
// and the one the input provider's device commands set.
extern std::shared_ptr<EyeTrackingDataSource> g_EyeTrackerExportHolder;
extern std::shared_ptr<EyeTrackingDataSource> g_EyeTrackerCommandHolder;
