#include "support/fresh_process.h"

#include <cstdlib>

namespace {

constexpr const char* kMark = "VEYRA_FRESH_PROCESS";

}  // namespace

bool InFreshProcess() { return std::getenv(kMark) != nullptr; }

// The child inherits the mark through the environment.
void SetFreshProcessMark(bool set) {
#if defined(_WIN32)
    _putenv_s(kMark, set ? "1" : "");
#else
    if (set) {
        setenv(kMark, "1", 1);
    } else {
        unsetenv(kMark);
    }
#endif
}
