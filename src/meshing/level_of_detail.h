// The vendor's level of detail for a mesh density. Pure; any thread.
#pragma once

#include <cstdint>

namespace veyra::meshing {

// Below 0.33: 0; from 0.33 to below 0.66: 1; 0.66 and above, and a
// non-number: 2. Single-precision comparisons.
constexpr uint32_t LevelOfDetail(float density) {
    if (density < 0.33f) return 0;
    if (density < 0.66f) return 1;
    return 2;
}

}  // namespace veyra::meshing
