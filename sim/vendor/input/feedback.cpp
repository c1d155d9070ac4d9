// Controller feedback patterns, recorded by the simulator for tests.
#include "common/vendor_function.h"
#include "simdevice/input_hooks.h"

extern "C" PlatformResult MLInputStartControllerFeedbackPatternEffectLED(
    PlatformHandle input, uint8_t controller, uint32_t effect, uint32_t speed, uint32_t pattern,
    uint32_t color, uint32_t duration) {
    return sim::VendorCall(__func__, [&] {
        // The order of the array is what the core receives, with no names attached: effect is at
        // 0, speed at 1 and pattern at 2. The argument 2 below tells this kind of feedback from
        // the other two functions here, which pass 1 and 0.
        const uint32_t values[5] = {effect, speed, pattern, color, duration};
        return PlatformResult(simdevice_input_feedback(input, 2, controller, values, 5));
    });
}

extern "C" PlatformResult MLInputStartControllerFeedbackPatternLED(PlatformHandle input,
                                                                   uint8_t controller,
                                                                   uint32_t pattern, uint32_t color,
                                                                   uint32_t duration) {
    return sim::VendorCall(__func__, [&] {
        // Without effect and speed the pattern moves to index 0, so an index has a meaning only
        // together with the kind, here 1. The last argument must match the array length.
        const uint32_t values[3] = {pattern, color, duration};
        return PlatformResult(simdevice_input_feedback(input, 1, controller, values, 3));
    });
}

extern "C" PlatformResult MLInputStartControllerFeedbackPatternVibe(PlatformHandle input,
                                                                    uint8_t controller,
                                                                    uint32_t pattern,
                                                                    uint32_t intensity) {
    return sim::VendorCall(__func__, [&] {
        // Kind 0 carries two values, pattern and intensity. The array lives on the stack and is
        // gone once the call returns.
        const uint32_t values[2] = {pattern, intensity};
        return PlatformResult(simdevice_input_feedback(input, 0, controller, values, 2));
    });
}
