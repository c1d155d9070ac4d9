// The description of every platform function's call, by its number: made
// from the function's type in the simulator's vendor list, with the
// adjustments the types leave open.
//
// Threads: built once on first use, read-only afterwards.
#pragma once

#include <vector>

#include "veyratrace/call_layout.h"
#include "veyratrace/platform_functions.h"

namespace veyratrace {

// Indexed by PlatformFunction.
const std::vector<CallLayout>& PlatformLayouts();
// The number of a function by name, or kPlatformFunctionCount.
uint32_t FindPlatformFunction(const std::string& name);
// Adjustments that name a function or parameter the list does not have,
// comma-separated; empty when there are none.
std::string PlatformLayoutProblems();

}  // namespace veyratrace
