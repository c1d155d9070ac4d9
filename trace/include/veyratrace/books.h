// The books a trace keeps of values that change from run to run or from
// build to build: vendor handles, GL texture names and addresses are written
// as tokens ("h3", "g1", "p2", "o5") numbered in the order the run first
// shows them, so that two runs that behave alike write the same trace.
//
// Handles, texture names and the platform's addresses keep one token per
// value. Addresses the plug-in hands out are objects: each one a call hands
// out gets a fresh token (an allocator may give a later object an earlier
// one's address); a value passed in goes by the latest token it was given.
//
// Threads: implementations guard themselves; any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veyratrace {

enum class Kind : uint8_t;

// Whether a value goes into the callee or comes back from it.
enum class Flow : uint8_t { In, Out };

// What a replay needs to make a GL texture for a token it has not seen: the
// size the record around it gives, and whether it holds depth.
struct TextureHint {
    uint32_t width = 0;
    uint32_t height = 0;
    bool depth = false;
};

class Books {
public:
    virtual ~Books() = default;
    // The token `value` is written as.
    virtual std::string Token(Kind kind, uint64_t value, Flow flow) = 0;
    // The value a token read back stands for in this run; 0 for a token of
    // the wrong form.
    virtual uint64_t Value(Kind kind, std::string_view token, const TextureHint& hint) = 0;
};

}  // namespace veyratrace
