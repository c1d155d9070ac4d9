// Where a value seen in a replay first differs from the recorded one: the
// path of the field ("o.info.cameras[1].projection[5]"), and both values as
// JSON text. Numbers compare by value (1 and 1.0 are alike); objects in the
// recorded value's key order, then keys only the seen value has.
//
// Threads: pure functions.
#pragma once

#include <string>

#include "veyratrace/record_layout.h"

namespace veyratrace {

struct Difference {
    std::string path;
    std::string expected;
    std::string got;
};

// False when the two are alike; else the first difference in `out`.
bool FindDifference(const Json& expected, const Json& got, const std::string& path,
                    Difference* out);

// A value as short JSON text for a report ("<absent>" for none).
std::string ShortText(const Json* value);

// A replay's divergence as the trace core keeps and prints it: where
// (frame, stream "platform" or "host", call, thread, trace line), what
// (field, expected, got) and a sentence saying why.
struct DivergenceReport {
    uint64_t frame = 0;
    std::string stream;
    std::string call;
    std::string thread;
    uint64_t line = 0;
    std::string field;
    std::string expected;
    std::string got;
    std::string what;
};

// The report as one JSON object, keys in the order above.
std::string DivergenceText(const DivergenceReport& report);

}  // namespace veyratrace
