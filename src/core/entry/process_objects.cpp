// Every process-wide object of the plug-in, in one translation unit so that
// the language's rules fix their order: built at library load, top to bottom,
// before any entry point runs; destroyed bottom to top at unload. Destroying
// a cache gives up its weak reference only; destroying a holder drops its
// reference, which may tear its object down. Each subsystem declares its own
// objects, in its own namespace; only their definitions are gathered here.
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

namespace veyra {

input::EyeTrackerHolder input::g_EyeTrackerExportHolder;
display::RenderParameterStore display::g_RenderParameters;
gestures::GestureState gestures::g_GestureState;
HandTrackingConfiguration input::g_HandTrackingConfiguration{};
WeakCache<input::ControllerDataSource> input::g_ControllerDataSourceCache;
WeakCache<input::EyeTrackingDataSource> input::g_EyeTrackingDataSourceCache;
WeakCache<input::HandTrackingDataSource> input::g_HandTrackingDataSourceCache;
WeakCache<perception::HeadTrackingDataSource> perception::g_HeadTrackingDataSourceCache;
WeakCache<perception::PerceptionStack> perception::g_PerceptionStackCache;
WeakCache<display::DisplayState> display::g_DisplayStateCache;
input::EyeTrackerHolder input::g_EyeTrackerCommandHolder;
input::FeatureIndexTables input::g_FeatureIndices{};
imagetracking::ScratchArena imagetracking::g_ScratchArena;
platform::ApiTableCaches platform::g_ApiTableCaches;

}  // namespace veyra
