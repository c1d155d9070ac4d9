// 128-bit ids (texture GUIDs, trackable ids), and their hash as keys of the
// provider's hash containers: FNV-1a-64 of bytes 0 to 7 times 486187739, plus FNV-1a-64 of
// bytes 8 to 15, in wrapping 64-bit arithmetic.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Guid128 {
    uint64_t first;
    uint64_t second;

    static Guid128 FromBytes(const uint8_t bytes[16]) {
        Guid128 id;
        std::memcpy(&id, bytes, sizeof id);
        return id;
    }
    friend bool operator==(const Guid128& a, const Guid128& b) {
        return a.first == b.first && a.second == b.second;
    }
};
static_assert(sizeof(Guid128) == 16);
static_assert(offsetof(Guid128, second) == 8);

namespace veyra::imagetracking {

// A 64-bit half of an id as the log lines' %lx prints it (its low 32 bits
// where long is 32 bits wide).
inline unsigned long LogHalf(uint64_t half) { return static_cast<unsigned long>(half); }

inline uint64_t Fnv1a64(const unsigned char* bytes, size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

struct Guid128Hash {
    size_t operator()(const Guid128& id) const {
        unsigned char bytes[16];
        std::memcpy(bytes, &id, sizeof bytes);
        return static_cast<size_t>(Fnv1a64(bytes, 8) * 486187739ull + Fnv1a64(bytes + 8, 8));
    }
};

}  // namespace veyra::imagetracking
