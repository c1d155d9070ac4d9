// Surface format conversions; they return a format code, not a result, and
// know no formats yet (0).
#include "common/vendor_function.h"

extern "C" uint32_t MLGraphicsGLFormatFromMLSurfaceFormat(uint32_t format) {
    sim::CountCall(__func__);
    return 0;
}

extern "C" uint32_t MLGraphicsMLSurfaceFormatFromGLFormat(uint32_t format) {
    sim::CountCall(__func__);
    return 0;
}
