/*
 * Gives platform values such as handles, texture names and addresses short tokens like h3, which
 * can be compared between a recording and its replay. Each book maps values to numbers in tokens
 * and numbers back to values in values. Token numbers a value on first sight; Value goes the other
 * way and, for a number not yet met, has Make invent a value and enters it. One mutex guards all
 * the books.
 */
#include <charconv>

#include "state.h"
#include "veyratrace/record_layout.h"

namespace veyratrace::core {

namespace {

char Letter(Kind kind) {
    switch (kind) {
        case Kind::Handle: return 'h';
        case Kind::Texture: return 'g';
        case Kind::Pointer: return 'p';
        default: return 'o';
    }
}

// Addresses a replay hands out for the platform's: never followed by the
// plug-in, distinct and far from any it holds.
constexpr uint64_t kReplayAddressBase = 0x7E5700000000ull;
// Texture names a replay without GL hands out: no GL object has them.
constexpr uint64_t kReplayTextureBase = 0x7E0000ull;

}  // namespace

CoreBooks::Book& CoreBooks::Of(Kind kind) {
    switch (kind) {
        case Kind::Handle: return m_Books[0];
        case Kind::Texture: return m_Books[1];
        case Kind::Pointer: return m_Books[2];
        // Must cover the same kinds as the default in Letter, or two books would share a letter.
        default: return m_Books[3];
    }
}

void CoreBooks::Clear() {
    const std::lock_guard<std::mutex> guard(m_Mutex);
    for (Book& book : m_Books) book = Book{};
}

std::string CoreBooks::Token(Kind kind, uint64_t value, Flow flow) {
    const std::lock_guard<std::mutex> guard(m_Mutex);
    Book& book = Of(kind);
    // An object passed out gets a new number even when its address was seen before, because a
    // later object can have the same address. 0x50 sent out twice becomes, say, o1 and then o2;
    // after that 0x50 coming in is o2, while both numbers still lead back to it.
    const bool fresh = kind == Kind::Object && flow == Flow::Out;
    auto found = book.tokens.find(value);
    if (fresh || found == book.tokens.end()) {
        const uint32_t number = ++book.last;
        book.tokens[value] = number;
        book.values[number] = value;
        return Letter(kind) + std::to_string(number);
    }
    return Letter(kind) + std::to_string(found->second);
}

// Value calls this with m_Mutex held, so the makeTexture hook must not come back into the books.
uint64_t CoreBooks::Make(Kind kind, uint32_t number, const TextureHint& hint) {
    switch (kind) {
        case Kind::Handle: return number;
        case Kind::Pointer: return kReplayAddressBase + uint64_t{number} * 0x100;
        case Kind::Texture: {
            State& state = TheState();
            uint32_t name = 0;
            if (const auto make = state.makeTexture.load()) {
                name = make(hint.width, hint.height, hint.depth ? 1 : 0);
            }
            return name != 0 ? name : kReplayTextureBase + number;
        }
        default: return 0;  // the plug-in's objects come only from the plug-in
    }
}

uint64_t CoreBooks::Value(Kind kind, std::string_view token, const TextureHint& hint) {
    uint32_t number = 0;
    if (token.size() < 2 || token[0] != Letter(kind)) return 0;
    const auto [end, status] =
        std::from_chars(token.data() + 1, token.data() + token.size(), number);
    // All that follows the letter must be a number above zero: h0 and h3x give 0, as does a number
    // too large for 32 bits.
    if (status != std::errc() || end != token.data() + token.size() || number == 0) return 0;
    const std::lock_guard<std::mutex> guard(m_Mutex);
    Book& book = Of(kind);
    const auto found = book.values.find(number);
    if (found != book.values.end()) return found->second;
    const uint64_t value = Make(kind, number, hint);
    if (value == 0) return 0;
    book.values[number] = value;
    book.tokens[value] = number;
    // Keeps Token from handing out a number the recording already uses: once h5 is resolved in a
    // new book, the next new handle is h6.
    if (number > book.last) book.last = number;
    return value;
}

}  // namespace veyratrace::core

using namespace veyratrace;

extern "C" void veyratrace_token(uint32_t kind, uint64_t value, uint32_t flow, char* out,
                                 size_t size) {
    core::CopyOut(core::TheState().books.Token(static_cast<Kind>(kind), value,
                                               flow != 0 ? Flow::Out : Flow::In),
                  out, size);
}

extern "C" uint64_t veyratrace_token_value(uint32_t kind, const char* token, uint32_t width,
                                           uint32_t height, uint8_t depth) {
    if (token == nullptr) return 0;
    return core::TheState().books.Value(static_cast<Kind>(kind), token,
                                        TextureHint{width, height, depth != 0});
}
