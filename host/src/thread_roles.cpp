// Which of the host's threads the calling thread is: GraphicsThread marks its
// own thread once it starts; every other thread is the engine's main side.
#include "host_state.h"

namespace veyrahost::detail {

namespace {
thread_local bool t_GraphicsThread = false;
}  // namespace

bool OnGraphicsThread() { return t_GraphicsThread; }
void MarkGraphicsThread() { t_GraphicsThread = true; }

}  // namespace veyrahost::detail
