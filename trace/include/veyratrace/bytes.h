// Byte blocks in a trace: kept whole as run-length hex words, or as their
// size and hash where only a comparison is needed.
//
// Whole: the bytes in 4-byte words of 8 hex digits (memory order), a run of
// n equal words written once as "word*n", the last one to three bytes as a
// shorter token; tokens separated by spaces ("143c14ff*8 ebebebff*8 0a").
//
// Threads: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veyratrace {

std::string EncodeBytes(const void* bytes, size_t size);
// False for text that is not in the form above, or longer than `limit`.
bool DecodeBytes(std::string_view text, std::vector<uint8_t>* out, size_t limit);

// 64-bit FNV-1a, as 16 hex digits.
std::string HashBytes(const void* bytes, size_t size);

}  // namespace veyratrace
