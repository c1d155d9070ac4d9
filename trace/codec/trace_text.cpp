#include "veyratrace/trace_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veyratrace {

namespace {

// One conversion formatted on its own, with its flags, width and precision.
template <typename T>
void Append(std::string& text, const std::string& spec, T value) {
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length <= 0) return;
    const size_t start = text.size();
    text.resize(start + static_cast<size_t>(length) + 1);
    std::snprintf(text.data() + start, static_cast<size_t>(length) + 1, spec.c_str(), value);
    text.resize(start + static_cast<size_t>(length));
}

}  // namespace

std::string PortableTraceText(const char* format, va_list args) {
    std::string text;
    if (format == nullptr) return text;
    va_list rest;
    va_copy(rest, args);
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            text += *at;
            continue;
        }
        if (at[1] == '%') {
            text += '%';
            ++at;
            continue;
        }
        // %[flags][width][.precision][length]conversion; * takes an int.
        std::string spec = "%";
        const char* p = at + 1;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) spec += *p++;
        const auto number = [&] {
            if (*p == '*') {
                spec += std::to_string(va_arg(rest, int));
                ++p;
            }
            while (*p >= '0' && *p <= '9') spec += *p++;
        };
        number();
        if (*p == '.') {
            spec += *p++;
            number();
        }
        std::string length;
        while (*p != '\0' && std::strchr("hljztL", *p) != nullptr) length += *p++;
        const char conversion = *p;
        if (conversion == '\0') break;
        at = p;
        switch (conversion) {
            case 'd':
            case 'i':
                if (length == "l") {
                    Append(text, spec + conversion, static_cast<int32_t>(va_arg(rest, long)));
                } else if (length == "ll" || length == "j" || length == "z" || length == "t") {
                    Append(text, spec + "lld", static_cast<long long>(va_arg(rest, long long)));
                } else {
                    Append(text, spec + length + conversion, va_arg(rest, int));
                }
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (length == "l") {
                    Append(text, spec + conversion,
                           static_cast<uint32_t>(va_arg(rest, unsigned long)));
                } else if (length == "ll" || length == "j" || length == "z" || length == "t") {
                    Append(text, spec + "ll" + conversion,
                           static_cast<unsigned long long>(va_arg(rest, unsigned long long)));
                } else {
                    Append(text, spec + length + conversion, va_arg(rest, unsigned int));
                }
                break;
            case 'c': Append(text, spec + conversion, va_arg(rest, int)); break;
            case 's': {
                const char* string = va_arg(rest, const char*);
                Append(text, spec + conversion, string != nullptr ? string : "(null)");
                break;
            }
            case 'p':
                va_arg(rest, void*);
                text += "<address>";
                break;
            case 'n': va_arg(rest, void*); break;  // writes, prints nothing
            default:
                if (length == "L") {
                    Append(text, spec + "L" + conversion, va_arg(rest, long double));
                } else {
                    Append(text, spec + conversion, va_arg(rest, double));
                }
                break;
        }
    }
    va_end(rest);
    return text;
}

}  // namespace veyratrace
