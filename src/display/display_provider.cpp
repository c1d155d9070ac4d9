#include "display/display_provider.h"

DisplayProvider::DisplayProvider(HostDisplay* hostDisplay, std::shared_ptr<DisplayState> state,
                                 uint64_t subsystemHandle)
    : m_HostDisplay(hostDisplay), m_GraphicsApi(AcquireGraphicsApi()), m_State(std::move(state)),
      m_SubsystemHandle(subsystemHandle) {}

DisplayProvider::~DisplayProvider() = default;
