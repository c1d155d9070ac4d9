/*
 * Builds the arguments of one Veyra_ImageDatabase_AddImage call from the live input: ImageRecord
 * makes the record, and AddImage adds pixels, sizes and a name.
 */
#include "image_session.h"

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "imagetracking/image_tracking_exports.h"

namespace fuzzsession {
namespace {

// Largest pixel array the fuzz targets hand over.
constexpr uint64_t kMaxPixelBytes = 4096;

// Usually 0 to 8, so that the largest such image, 8 by 8, needs 256 bytes and fits kMaxPixelBytes;
// choices from 0xF0 up give any 32-bit value.
uint32_t Side() {
    const uint8_t choice = Input().Integral<uint8_t>();
    if (choice < 0xF0) return choice % 9u;
    return Input().Integral<uint32_t>();
}

}  // namespace

ReferenceImageRecord ImageRecord() {
    ReferenceImageRecord record{};
    Input().FillRecord(&record);
    const uint8_t texture = Input().Integral<uint8_t>();
    if (texture < 0xF0) {
        // Leaves six possible GUIDs, which differ in the first element alone: 13 gives 1.
        std::memset(record.textureGuid, 0, sizeof record.textureGuid);
        record.textureGuid[0] = texture % 6u;
    }
    record.size[0] = Input().Float();
    record.size[1] = Input().Float();
    return record;
}

uint8_t AddImage(void* database, void* provider, const ReferenceImageRecord* record) {
    const uint32_t width = Side();
    const uint32_t height = Side();
    const uint64_t bytes = uint64_t{width} * height * 4;
    std::unique_ptr<uint8_t[]> pixels;
    if (bytes <= kMaxPixelBytes && !Input().OneIn(16)) {
        // A zero-byte image still gets a one-byte array, so that its pointer differs from the null
        // case; past the 16 filled bytes the pixels stay zero.
        pixels.reset(new uint8_t[bytes == 0 ? 1 : bytes]());
        Input().Fill(pixels.get(), bytes < 16 ? bytes : 16);
    }
    const bool noName = Input().OneIn(16);
    const std::string name = Input().String(16);
    return Veyra_ImageDatabase_AddImage(database, provider, record, pixels.get(), width, height,
                                        noName ? nullptr : name.c_str());
}

}  // namespace fuzzsession
