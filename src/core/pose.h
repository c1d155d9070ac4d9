// The host's pose record: position, then rotation quaternion, left-handed.
#pragma once

#include <cstddef>

struct Pose {
    float position[3];  // x, y, z
    float rotation[4];  // x, y, z, w
};
static_assert(sizeof(Pose) == 28);
static_assert(offsetof(Pose, position) == 0 && offsetof(Pose, rotation) == 12);
