#pragma once

#include <string>

namespace veyra::platform {

// printf-style formatting into a new string of exactly the formatted length.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace veyra::platform
