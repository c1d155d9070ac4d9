#include "input/input_lifecycle.h"

namespace input {

// Until the provider exists its Initialize and Start report failure.
int32_t Initialize(uint64_t, void*) { return 1; }
int32_t Start(uint64_t, void*) { return 1; }
void Stop(uint64_t, void*) {}
void Shutdown(uint64_t, void*) {}

}  // namespace input
