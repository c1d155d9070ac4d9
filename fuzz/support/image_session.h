// Reference images as the scripting layer adds them in the fuzz targets: the
// record (its texture from a few, so that textures repeat), the pixel array
// (exactly width x height x 4 bytes, or null), the sizes and the name (or
// null), all from the input.
//
// Threads: the fuzzing thread only.
#pragma once

#include <cstdint>

#include "imagetracking/reference_image_record.h"

namespace fuzzsession {

// A record from the input.
ReferenceImageRecord ImageRecord();

// Veyra_ImageDatabase_AddImage of `record` with pixels, sizes and a name
// from the input; `record` may be null. The export's result.
uint8_t AddImage(void* database, void* provider, const ReferenceImageRecord* record);

}  // namespace fuzzsession
