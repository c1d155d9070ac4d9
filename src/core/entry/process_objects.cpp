// Every process-wide object of the plug-in, in one translation unit so that
// the language's rules fix their order: built at library load, top to bottom,
// before any entry point runs; destroyed bottom to top at unload. Destroying
// a cache gives up its weak reference only; destroying a holder drops its
// reference, which may tear its object down. Each subsystem declares its own
// objects; only their definitions are gathered here.
#include "display/display_state.h"
#include "display/render_parameter_store.h"
#include "gestures/gesture_state.h"
#include "imagetracking/scratch_arena.h"
#include "input/controller_data_source.h"
#include "input/eye_tracking_data_source.h"
#include "input/feature_index_tables.h"
#include "input/hand_tracking_configuration.h"
#include "input/hand_tracking_data_source.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"
#include "platform/api_table_caches.h"

EyeTrackerHolder g_EyeTrackerExportHolder;
RenderParameterStore g_RenderParameters;
GestureState g_GestureState;
HandTrackingConfiguration g_HandTrackingConfiguration{};
WeakCache<ControllerDataSource> g_ControllerDataSourceCache;
WeakCache<EyeTrackingDataSource> g_EyeTrackingDataSourceCache;
WeakCache<HandTrackingDataSource> g_HandTrackingDataSourceCache;
WeakCache<HeadTrackingDataSource> g_HeadTrackingDataSourceCache;
WeakCache<PerceptionStack> g_PerceptionStackCache;
WeakCache<DisplayState> g_DisplayStateCache;
EyeTrackerHolder g_EyeTrackerCommandHolder;
FeatureIndexTables g_FeatureIndices{};
ScratchArena g_ScratchArena;
ApiTableCaches g_ApiTableCaches;
