/*
 * Drives the input provider through a run: BeginInput brings it up, InputStep picks one action by
 * an input byte, and EndInput lets everything go. The gesture and eye-tracker switches are thrown
 * independently of the lifecycle, so a frame may well follow a Stop. No state is kept here; it
 * lives in the host and the plug-in.
 */
#include "input_session.h"

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "gestures/gesture_exports.h"
#include "input/input_exports.h"

namespace fuzzsession {
namespace {

// Device command codes of the eye holder, for the cleanup.
constexpr uint32_t kSetEyes = 0x4D4C5345;

// Mostly the host's two update types, sometimes any other.
uint32_t UpdateType() {
    const uint8_t choice = Input().Integral<uint8_t>();
    return choice < 0xF0 ? choice % 2u : Input().Integral<uint32_t>();
}

// An empty batch may come with a null array. The count is widened first, so the product of two
// 32-bit values cannot wrap.
void ReadEvents(const void* events, uint32_t count, uint32_t stride) {
    if (count == 0) return;
    FUZZ_CHECK(events != nullptr, "%u gesture events without an array", count);
    ReadAll(events, uint64_t{count} * stride);
}

}  // namespace

void BeginInput() {
    fuzzhost::InputLifecycle().Initialize();
    fuzzhost::InputLifecycle().Start();
}

// The provider and the device report get the same update type; the gesture events are read after
// both.
void InputFrame() {
    InputProviderCallbacks* callbacks = fuzzhost::InputCallbacks();
    if (callbacks == nullptr) return;
    const uint32_t type = UpdateType();
    callbacks->UpdateFrame(fuzzhost::kSubsystemHandle, callbacks->userData, type);
    fuzzhost::ReportConnectedDevices(type);
    uint32_t count = 0, stride = 0;
    const void* events = Veyra_GesturesGetKeyPoseGestureEventsPtr(&count, &stride);
    ReadEvents(events, count, stride);
    events = Veyra_GesturesGetTouchpadGestureEventsPtr(&count, &stride);
    ReadEvents(events, count, stride);
}

void InputStep() {
    // Remainders 8 to 15 reach the default, so half of the byte values run a frame.
    switch (Input().Integral<uint8_t>() % 16) {
        case 0: fuzzhost::InputLifecycle().Stop(); break;
        case 1: fuzzhost::InputLifecycle().Start(); break;
        case 2: Veyra_InputSetEyeTrackerActive(Input().Integral<uint8_t>()); break;
        case 3: Veyra_GesturesStart(); break;
        case 4: Veyra_GesturesStop(); break;
        case 5: Veyra_GesturesSetHandGesturesEnabled(Input().Integral<uint8_t>()); break;
        case 6: Veyra_GesturesSetControllerGesturesEnabled(Input().Integral<uint8_t>()); break;
        case 7: {
            uint8_t record[20];
            Input().Fill(record, sizeof record);
            Veyra_GesturesUpdateConfiguration(Input().OneIn(16) ? nullptr : record);
            break;
        }
        default: InputFrame(); break;
    }
}

// The holders go before Stop and Shutdown. InputRun calls this before its base is destroyed, so
// the fake platform is still installed here and looks for leftovers afterwards.
void EndInput() {
    Veyra_InputSetEyeTrackerActive(0);
    Veyra_GesturesSetHandGesturesEnabled(0);
    Veyra_GesturesSetControllerGesturesEnabled(0);
    Veyra_GesturesStop();
    if (InputProviderCallbacks* callbacks = fuzzhost::InputCallbacks()) {
        uint8_t off = 0;
        callbacks->HandleDeviceCommand(fuzzhost::kSubsystemHandle, callbacks->userData, kSetEyes, 0,
                                       &off, 1);
    }
    fuzzhost::InputLifecycle().Stop();
    fuzzhost::InputLifecycle().Shutdown();
}

}  // namespace fuzzsession
