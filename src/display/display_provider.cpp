/*
 * Builds the provider with its graphics API table acquired ahead of the client, which is declared
 * after it, and lets the client go when the host stops its graphics thread.
 */
#include "display/display_provider.h"

#include "display/graphics_frame_cycle.h"

namespace veyra::display {

DisplayProvider::DisplayProvider(HostDisplay* hostDisplay, std::shared_ptr<DisplayState> state,
                                 uint64_t subsystemHandle)
    : m_HostDisplay(hostDisplay), m_GraphicsApi(platform::AcquireGraphicsApi()),
      m_State(std::move(state)), m_SubsystemHandle(subsystemHandle) {}

DisplayProvider::~DisplayProvider() = default;

void DisplayProvider::ReleaseClient() {
    if (m_Client.HasHandle()) graphics::ReleaseGraphicsClient(m_Client);
}

}  // namespace veyra::display
