/*
 * Turns raw bytes into hex text and back, and into a fixed-length hash. EncodeBytes writes 4-byte
 * groups as tokens and folds equal neighbours into a "*N" suffix; DecodeBytes takes the same
 * tokens and expands them up to a caller's limit.
 */
#include "veyratrace/bytes.h"

#include <charconv>
#include <cstring>

namespace veyratrace {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& text, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends to out, so pairs parsed before a bad digit remain there on failure.
bool ParseHex(std::string_view digits, std::vector<uint8_t>* out) {
    if (digits.empty() || digits.size() % 2 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

}  // namespace

std::string EncodeBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    const size_t words = size / 4;
    // Twelve zero bytes are three equal words and become 00000000*3.
    for (size_t i = 0; i < words;) {
        size_t run = 1;
        while (i + run < words && std::memcmp(bytes + 4 * i, bytes + 4 * (i + run), 4) == 0) ++run;
        if (!text.empty()) text += ' ';
        AppendHex(text, bytes + 4 * i, 4);
        if (run > 1) text += '*' + std::to_string(run);
        i += run;
    }
    if (size % 4 != 0) {
        if (!text.empty()) text += ' ';
        AppendHex(text, bytes + 4 * words, size % 4);
    }
    return text;
}

bool DecodeBytes(std::string_view text, std::vector<uint8_t>* out, size_t limit) {
    out->clear();
    bool tail = false;  // a short token ends the block
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (tail) return false;
        const size_t star = token.find('*');
        const std::string_view digits = token.substr(0, star);
        uint64_t run = 1;
        if (star != std::string_view::npos) {
            const std::string_view count = token.substr(star + 1);
            const auto [end, status] =
                std::from_chars(count.data(), count.data() + count.size(), run);
            // A run below 2 is refused because the encoder writes a suffix from 2 up, and a
            // repeated token must be a full word of 8 digits.
            if (status != std::errc() || end != count.data() + count.size() || run < 2 ||
                digits.size() != 8) {
                return false;
            }
        }
        if (digits.size() > 8) return false;
        tail = digits.size() < 8;
        const size_t start = out->size();
        if (!ParseHex(digits, out)) return false;
        const size_t width = out->size() - start;
        // ParseHex refused empty digits, so width is at least 1, and testing the size first keeps
        // the subtraction from wrapping. With limit 12, 00000000*4 gives 3 > (12 - 4) / 4 = 2 and
        // fails.
        if (out->size() > limit || (run - 1) > (limit - out->size()) / width) return false;
        // insert may reallocate out, so the repeats come from a copy outside it.
        uint8_t word[8];
        std::memcpy(word, out->data() + start, width);
        for (uint64_t i = 1; i < run; ++i) out->insert(out->end(), word, word + width);
    }
    return true;
}

// 64-bit FNV-1a: xor first, then multiply. The text has 16 digits, with leading zeros kept.
std::string HashBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = kHex[hash & 15];
    return text;
}

}  // namespace veyratrace
