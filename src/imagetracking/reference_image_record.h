// The record of one reference image, as the scripting layer passes it in and
// reads it back.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReferenceImageRecord {
    uint8_t sourceImageGuid[16];
    uint8_t textureGuid[16];
    float size[2];
    uint64_t userValues[2];  // stored and returned unchanged
};
static_assert(sizeof(ReferenceImageRecord) == 56);
static_assert(offsetof(ReferenceImageRecord, sourceImageGuid) == 0);
static_assert(offsetof(ReferenceImageRecord, textureGuid) == 16);
static_assert(offsetof(ReferenceImageRecord, size) == 32);
static_assert(offsetof(ReferenceImageRecord, userValues) == 40);
