/*
 * Hands out zero-filled, max-aligned blocks that stay owned by m_Blocks, so callers do not free
 * them and must stop using them once the arena lets them go.
 */
#include "veyratrace/arena.h"

#include <cstring>

namespace veyratrace {

void* Arena::Allocate(size_t bytes) {
    const size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    m_Blocks.push_back(std::make_unique<std::max_align_t[]>(units == 0 ? 1 : units));
    // Value-initialising the units leaves their padding as it was.
    std::memset(m_Blocks.back().get(), 0, (units == 0 ? 1 : units) * sizeof(std::max_align_t));
    return m_Blocks.back().get();
}

const char* Arena::Copy(std::string_view text) {
    // The extra byte stays zero and ends the string.
    auto* copy = static_cast<char*>(Allocate(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

}  // namespace veyratrace
