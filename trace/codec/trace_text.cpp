/*
 * Formats a printf-style call into text that depends neither on the platform's width of long nor
 * on memory addresses. PortableTraceText copies plain text, takes each directive apart, reads its
 * argument and lets Append format that one value through snprintf. Arguments can only be read in
 * order, so a directive must consume its argument even when it prints nothing of it.
 */
#include "veyratrace/trace_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veyratrace {

namespace {

// One conversion formatted on its own, with its flags, width and precision.
template <typename T>
void Append(std::string& text, const std::string& directive, T value) {
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0) return;
    const size_t start = text.size();
    // snprintf also writes a terminating zero, so one byte more is reserved and then cut off:
    // "%5d" with 42 after 3 characters grows the text to 9 and leaves it at 8.
    text.resize(start + static_cast<size_t>(length) + 1);
    std::snprintf(text.data() + start, static_cast<size_t>(length) + 1, directive.c_str(), value);
    text.resize(start + static_cast<size_t>(length));
}

}  // namespace

std::string PortableTraceText(const char* format, va_list args) {
    std::string text;
    if (format == nullptr) return text;
    va_list rest;
    // Reads from a copy, so the caller's args stays where it was.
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
        std::string directive = "%";
        const char* p = at + 1;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) directive += *p++;
        const auto number = [&] {
            if (*p == '*') {
                // The number replaces the star, so Append needs no extra argument: "%*d" with 6
                // and 42 becomes "%6d". A width of -6 turns into the - flag and width 6, as printf
                // has it.
                directive += std::to_string(va_arg(rest, int));
                ++p;
            }
            while (*p >= '0' && *p <= '9') directive += *p++;
        };
        number();
        if (*p == '.') {
            directive += *p++;
            number();
        }
        std::string length;
        while (*p != '\0' && std::strchr("hljztL", *p) != nullptr) length += *p++;
        const char conversion = *p;
        // The format ends inside a directive, and the unfinished part is dropped.
        if (conversion == '\0') break;
        at = p;
        switch (conversion) {
            case 'd':
            case 'i':
                if (length == "l") {
                    // Read as the native long but cut to 32 bits, so 5000000000 prints as
                    // 705032704 even where long has 64.
                    Append(text, directive + conversion, static_cast<int32_t>(va_arg(rest, long)));
                } else if (length == "ll" || length == "j" || length == "z" || length == "t") {
                    Append(text, directive + "lld",
                           static_cast<long long>(va_arg(rest, long long)));
                } else {
                    Append(text, directive + length + conversion, va_arg(rest, int));
                }
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (length == "l") {
                    Append(text, directive + conversion,
                           static_cast<uint32_t>(va_arg(rest, unsigned long)));
                } else if (length == "ll" || length == "j" || length == "z" || length == "t") {
                    Append(text, directive + "ll" + conversion,
                           static_cast<unsigned long long>(va_arg(rest, unsigned long long)));
                } else {
                    Append(text, directive + length + conversion, va_arg(rest, unsigned int));
                }
                break;
            case 'c': Append(text, directive + conversion, va_arg(rest, int)); break;
            case 's': {
                const char* string = va_arg(rest, const char*);
                Append(text, directive + conversion, string != nullptr ? string : "(null)");
                break;
            }
            case 'p':
                // An address can differ from run to run, so a fixed word is printed for it. The
                // argument is still consumed to keep the later ones in place.
                va_arg(rest, void*);
                text += "<address>";
                break;
            case 'n': va_arg(rest, void*); break;  // writes, prints nothing
            default:
                if (length == "L") {
                    Append(text, directive + "L" + conversion, va_arg(rest, long double));
                } else {
                    Append(text, directive + conversion, va_arg(rest, double));
                }
                break;
        }
    }
    va_end(rest);
    return text;
}

}  // namespace veyratrace
