// The display provider's end of a frame: finish each eye, then end the
// vendor frame.
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"

namespace veyra::display {

int32_t DisplayProvider::FinishFrame() {
    if (!m_Frame.Valid()) return 0;
    // The count is read again after each eye; a failed eye does not stop
    // the frame. The record has room for two cameras: a larger count from the
    // vendor ends those two, not billions of eyes that do not exist.
    for (uint32_t eye = 0; eye < graphics::CameraCount(m_Frame) && eye < 2; ++eye) {
        graphics::EndEye(m_Client, m_Frame, eye);
    }
    return graphics::EndFrame(m_Client, m_Frame) ? 0 : 1;
}

}  // namespace veyra::display
