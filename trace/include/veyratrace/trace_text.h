// A host trace line's text as a trace keeps it: what a %p conversion wrote
// (an address, different in every run and written otherwise by each C
// library) becomes "<address>". A text that does not follow its format is
// kept as it is.
//
// Threads: a pure function.
#pragma once

#include <string>

namespace veyratrace {

std::string NormalisedTraceText(const std::string& format, const std::string& text);

}  // namespace veyratrace
