// Reference image n of the image tracking tests: sourceImageGuid
// {0x5000 + n, 0x5100 + n}, textureGuid {0x7000 + n, 0x7100 + n}, size
// 0.2 x 0.3, user values {n, ~n} (all 64 bits in use).
#pragma once

#include <cstdint>
#include <cstring>

#include "imagetracking/guid128.h"
#include "imagetracking/reference_image_record.h"

inline ReferenceImageRecord Record(uint64_t n) {
    ReferenceImageRecord record{};
    const Guid128 source{0x5000 + n, 0x5100 + n};
    const Guid128 texture{0x7000 + n, 0x7100 + n};
    std::memcpy(record.sourceImageGuid, &source, 16);
    std::memcpy(record.textureGuid, &texture, 16);
    record.size[0] = 0.2f;
    record.size[1] = 0.3f;
    record.userValues[0] = n;
    record.userValues[1] = ~n;
    return record;
}

inline Guid128 Texture(uint64_t n) { return {0x7000 + n, 0x7100 + n}; }
