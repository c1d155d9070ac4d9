// Every process-wide object of the plug-in, in one translation unit so that
// the language's rules fix their order: built at library load, top to bottom,
// before any entry point runs; destroyed bottom to top at unload. Destroying
// a cache gives up its weak reference only; destroying a holder drops its
// reference, which may tear its object down.
#include "core/shared_objects.h"
#include "display/render_parameter_store.h"
#include "gestures/gesture_state.h"
#include "imagetracking/scratch_arena.h"
#include "input/feature_index_tables.h"
#include "platform/api_table_caches.h"

std::shared_ptr<EyeTrackingDataSource> g_EyeTrackerExportHolder;
RenderParameterStore g_RenderParameters;
GestureState g_GestureState;
HandTrackingConfiguration g_HandTrackingConfiguration{};
WeakCache<ControllerDataSource> g_ControllerDataSourceCache;
WeakCache<EyeTrackingDataSource> g_EyeTrackingDataSourceCache;
WeakCache<HandTrackingDataSource> g_HandTrackingDataSourceCache;
WeakCache<HeadTrackingDataSource> g_HeadTrackingDataSourceCache;
WeakCache<PerceptionStack> g_PerceptionStackCache;
WeakCache<DisplayState> g_DisplayStateCache;
std::shared_ptr<EyeTrackingDataSource> g_EyeTrackerCommandHolder;
FeatureIndexTables g_FeatureIndices{};
ScratchArena g_ScratchArena;
ApiTableCaches g_ApiTableCaches;
