#include "display/display_state.h"

#include "perception/head_tracking_data_source.h"

DisplayState::DisplayState() = default;
DisplayState::~DisplayState() = default;

std::shared_ptr<DisplayState> AcquireDisplayState() {
    return g_DisplayStateCache.LockOrCreate([] { return std::make_shared<DisplayState>(); });
}
