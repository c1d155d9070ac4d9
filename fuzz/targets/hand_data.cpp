// Hand data and its static data: the input provider's frames while the
// gesture code holds the hand source, with the vendor's hand tracking data
// (key poses, confidences, masks, centres), static data (key points, valid
// or not) and the snapshot's poses of the key points from the input. The
// headset and its eyes are reported in the same frames, with the head and
// eye tracking states and map events from the input. The host checks every
// value against the devices' layouts; the key-pose events are read in full.
#include <cstdint>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "gestures/gesture_exports.h"
#include "input/input_exports.h"
#include "input_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputRun run(data, size);
    Veyra_GesturesCreate();
    Veyra_GesturesStart();
    Veyra_GesturesSetHandGesturesEnabled(1);
    if (Input().Bool()) Veyra_InputSetEyeTrackerActive(1);
    run.Steps(48, [] {
        if (Input().Integral<uint8_t>() % 4 == 0) {
            fuzzsession::InputStep();
        } else {
            fuzzsession::InputFrame();
        }
    });
    return 0;
}
