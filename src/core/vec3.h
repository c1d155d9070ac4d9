// Three floats x, y, z: a position, a direction or a vertex, laid out as the
// host and the vendor store them. Plain data; any thread.
#pragma once

#include <cstddef>

struct Vec3f {
    float x, y, z;
};
static_assert(sizeof(Vec3f) == 12);
static_assert(offsetof(Vec3f, y) == 4 && offsetof(Vec3f, z) == 8);
