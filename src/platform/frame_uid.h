// The vendor's name of a coordinate frame in a snapshot, as pose queries and
// the scripting layer pass it.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameUid {
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(FrameUid) == 16);
static_assert(offsetof(FrameUid, first) == 0 && offsetof(FrameUid, second) == 8);
