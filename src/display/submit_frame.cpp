// The frame loop's submit step: finish each eye, then end the vendor frame.
#include "display/display_provider.h"
#include "display/graphics_frame_cycle.h"
#include "display/graphics_thread_callbacks.h"

int32_t SubmitFrame(DisplayProvider& provider) {
    GraphicsFrame& frame = provider.m_Frame;
    if (!frame.Valid()) return 0;
    // The count is read again after each eye; a failed eye does not stop
    // the frame. The record has room for two cameras: a larger count from the
    // vendor ends those two, not billions of eyes that do not exist.
    for (uint32_t eye = 0; eye < graphics::CameraCount(frame) && eye < 2; ++eye) {
        graphics::EndEye(provider.m_Client, frame, eye);
    }
    return graphics::EndFrame(provider.m_Client, frame) ? 0 : 1;
}
