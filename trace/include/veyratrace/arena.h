// Storage for what a replay hands over by pointer (records, arrays, strings):
// zeroed, aligned for any record, kept until the arena goes, because a
// callee may hold on to what it got (a mesh result lives until it is freed).
//
// Threads: one arena per thread, or a lock around it.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace veyratrace {

class Arena {
public:
    void* Allocate(size_t bytes);
    const char* Copy(std::string_view text);

private:
    std::vector<std::unique_ptr<std::max_align_t[]>> m_Blocks;
};

}  // namespace veyratrace
