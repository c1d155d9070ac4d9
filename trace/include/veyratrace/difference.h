// Where a value seen in a replay first differs from the recorded one: the
// path of the field ("o.info.cameras[1].projection[5]"), and both values as
// JSON text. Numbers compare by value (1 and 1.0 are alike); objects in the
// recorded value's key order, then keys only the seen value has.
//
// Threads: pure functions.
#pragma once

#include <string>

#include "veyratrace/record_spec.h"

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

}  // namespace veyratrace
