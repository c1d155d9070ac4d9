// Controller and tracker states: the input provider's frames with the input
// service's controller states and the controller tracker's stream states from
// the input (connected bytes, hardware indices, stream modes and frames, DOF,
// touch pads), the service's callbacks delivered between frames (connection,
// button and touch-pad gesture events with ids, codes and records from the
// input), and the scripting layer's tracker, configuration and feedback calls.
// The host checks every value against the controller layout; the touch-pad
// events are read in full.
#include <cstdint>
#include <memory>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "gestures/gesture_exports.h"
#include "gestures/gesture_records.h"
#include "input/input_exports.h"
#include "input_session.h"

namespace {

uint8_t ControllerId() {
    const uint8_t choice = Input().Integral<uint8_t>();
    return choice < 0xF0 ? choice % 3u : Input().Integral<uint8_t>();
}

// One event of the input service, as its callback thread delivers it.
void DeliverEvent() {
    const RegisteredControllerCallbacks& registered = ControllerCallbacksOfInput();
    if (!registered.registered) return;
    const ControllerCallbacks& callbacks = registered.callbacks;
    const uint8_t id = ControllerId();
    switch (Input().Integral<uint8_t>() % 5) {
        case 0:
            if (callbacks.OnConnect != nullptr) callbacks.OnConnect(id, registered.user);
            break;
        case 1:
            if (callbacks.OnDisconnect != nullptr) callbacks.OnDisconnect(id, registered.user);
            break;
        case 2:
        case 3: {
            const uint32_t button = Input().Integral<uint8_t>() < 0xF0
                                        ? Input().Integral<uint8_t>() % 8u
                                        : Input().Integral<uint32_t>();
            auto deliver = Input().Bool() ? callbacks.OnButtonDown : callbacks.OnButtonUp;
            if (deliver != nullptr) deliver(id, button, registered.user);
            break;
        }
        default: {
            std::unique_ptr<uint8_t[]> record;
            if (!Input().OneIn(16)) {
                record.reset(new uint8_t[kTouchpadRecordSize]());
                Input().Fill(record.get(), kTouchpadRecordSize);
            }
            void (*const kinds[])(uint8_t, const void*, void*) = {
                callbacks.OnGestureStart, callbacks.OnGestureContinue, callbacks.OnGestureEnd};
            auto deliver = kinds[Input().Integral<uint8_t>() % 3];
            if (deliver != nullptr) deliver(id, record.get(), registered.user);
            break;
        }
    }
}

void ScriptingCall() {
    switch (Input().Integral<uint8_t>() % 6) {
        case 0: Veyra_InputSetControllerTrackerActive(Input().Integral<uint8_t>()); break;
        case 1: {
            ControllerConfiguration configuration{};
            Input().FillRecord(&configuration);
            Veyra_InputSetControllerConfiguration(Input().OneIn(16) ? nullptr : &configuration);
            break;
        }
        case 2:
            Veyra_StartControllerFeedbackPatternVibe(ControllerId(), Input().Integral<uint32_t>(),
                                                     Input().Integral<uint32_t>());
            break;
        case 3:
            Veyra_StartControllerFeedbackPatternLED(ControllerId(), Input().Integral<uint32_t>(),
                                                    Input().Integral<uint32_t>(),
                                                    Input().Integral<uint32_t>());
            break;
        case 4:
            Veyra_StartControllerFeedbackPatternEffectLED(
                ControllerId(), Input().Integral<uint32_t>(), Input().Integral<uint32_t>(),
                Input().Integral<uint32_t>(), Input().Integral<uint32_t>(),
                Input().Integral<uint32_t>());
            break;
        default:
            FUZZ_CHECK(Veyra_InputGetControllerTrackerActive() <= 1, "tracker state not a boolean");
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputRun run(data, size);
    Veyra_GesturesStart();
    Veyra_GesturesSetControllerGesturesEnabled(1);
    if (Input().Bool()) Veyra_InputSetControllerTrackerActive(1);
    run.Steps(64, [] {
        switch (Input().Integral<uint8_t>() % 8) {
            case 0: fuzzsession::InputStep(); break;
            case 1:
            case 2: DeliverEvent(); break;
            case 3: ScriptingCall(); break;
            default: fuzzsession::InputFrame(); break;
        }
    });
    return 0;
}
