#include "display/display_lifecycle.h"

namespace display {

// Until the display provider exists its Initialize reports failure.
int32_t Initialize(uint64_t, void*) { return 1; }
int32_t Start(uint64_t, void*) { return 0; }
void Stop(uint64_t, void*) {}
void Shutdown(uint64_t, void*) {}

}  // namespace display
