// Controller feedback patterns.
#include "common/vendor_function.h"

extern "C" PlatformResult MLInputStartControllerFeedbackPatternEffectLED(
    PlatformHandle input, uint8_t controller, uint32_t effect, uint32_t speed, uint32_t pattern,
    uint32_t color, uint32_t duration) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputStartControllerFeedbackPatternLED(PlatformHandle input,
                                                                   uint8_t controller,
                                                                   uint32_t pattern, uint32_t color,
                                                                   uint32_t duration) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLInputStartControllerFeedbackPatternVibe(PlatformHandle input,
                                                                    uint8_t controller,
                                                                    uint32_t pattern,
                                                                    uint32_t intensity) {
    return sim::VendorCall(__func__, sim::Succeed);
}
