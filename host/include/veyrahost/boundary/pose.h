// The host's pose record as the engine passes it: position x, y, z, then
// the rotation quaternion x, y, z, w, in the engine's left-handed convention.
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: plain data.
#pragma once

#include <cstddef>

namespace veyrahost {

struct Pose {
    float position[3];
    float rotation[4];
};
static_assert(sizeof(Pose) == 28);
static_assert(offsetof(Pose, position) == 0);
static_assert(offsetof(Pose, rotation) == 12);

}  // namespace veyrahost
