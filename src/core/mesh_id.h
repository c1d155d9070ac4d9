// The host's 128-bit mesh id, also the vendor's block id unchanged and the
// key of the scripting layer's confidence query. Ordered by the first half,
// then the second.
#pragma once

#include <cstddef>
#include <cstdint>

struct MeshId {
    uint64_t first;
    uint64_t second;

    friend bool operator==(const MeshId& a, const MeshId& b) {
        return a.first == b.first && a.second == b.second;
    }
    friend bool operator<(const MeshId& a, const MeshId& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};
static_assert(sizeof(MeshId) == 16);
static_assert(offsetof(MeshId, second) == 8);
