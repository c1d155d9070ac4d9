// The vendor controller tracker's configuration, as the scripting layer sets
// it and MLControllerCreateEx takes it.
#pragma once

#include <cstdint>

// The tracker's three configuration flags, passed through unchanged.
struct ControllerConfiguration {
    uint8_t flags[3];
};
static_assert(sizeof(ControllerConfiguration) == 3);
