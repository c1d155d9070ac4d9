/*
 * Plays a scripted gesture session against the plug-in's exports and prints the events they hand
 * out. RunGesturesDemo looks up the exports, starts the input provider through InputClient,
 * switches both kinds of gestures on and then steps the simulated clock frame by frame. In a frame
 * the device moves first, the input provider updates next, and the two event arrays are read last.
 * Two swipes are fed in on the way, while the hands follow the device's own scripts. Gestures are
 * stopped before the input client, and the closing counts show what is still live.
 */
#include "demo_gestures.h"

#include <cstdio>
#include <cstring>

#include "gestures/gesture_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "veyrahost/boundary/gesture_records.h"
#include "veyrahost/host_input.h"

namespace {

using veyrahost::KeyPoseGestureEvent;
using veyrahost::TouchpadGestureEvent;

constexpr uint64_t kFrameNanoseconds = 16'666'667;  // 60 Hz
// 480 frames at 60 Hz make 8 seconds of simulated time.
constexpr uint32_t kFrames = 480;

// The pointer types are taken from the export header, so a changed signature there shows up as a
// compile error at the calls here.
struct GestureExports {
    decltype(&Veyra_GesturesCreate) create;
    decltype(&Veyra_GesturesGetDefaultConfiguration) getDefault;
    decltype(&Veyra_GesturesStart) start;
    decltype(&Veyra_GesturesStop) stop;
    decltype(&Veyra_GesturesSetHandGesturesEnabled) hands;
    decltype(&Veyra_GesturesSetControllerGesturesEnabled) controllers;
    decltype(&Veyra_GesturesIsHandGesturesEnabled) handsEnabled;
    decltype(&Veyra_GesturesIsControllerGesturesEnabled) controllersEnabled;
    decltype(&Veyra_GesturesGetKeyPoseGestureEventsPtr) keyPoses;
    decltype(&Veyra_GesturesGetTouchpadGestureEventsPtr) touchpad;
};

// Stops at the first export that is missing and leaves the later pointers null, so the caller must
// not use the struct after a false result.
bool FindAll(const veyrahost::HostSimulator& host, GestureExports* e) {
    return FIND_PLUGIN_EXPORT(host, Veyra_GesturesCreate, &e->create) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesGetDefaultConfiguration, &e->getDefault) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesStart, &e->start) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesStop, &e->stop) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesSetHandGesturesEnabled, &e->hands) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesSetControllerGesturesEnabled, &e->controllers) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesIsHandGesturesEnabled, &e->handsEnabled) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesIsControllerGesturesEnabled,
                              &e->controllersEnabled) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesGetKeyPoseGestureEventsPtr, &e->keyPoses) &&
           FIND_PLUGIN_EXPORT(host, Veyra_GesturesGetTouchpadGestureEventsPtr, &e->touchpad);
}

// Values without a case, 0 and 2 among them, print as "none".
const char* StateName(uint32_t state) {
    switch (state) {
        case 1: return "end";
        case 3: return "start";
        case 4: return "continue";
    }
    return "none";
}

void PrintTime(uint32_t frame, const char* what) {
    std::printf("  frame %3u (t %.2f s) %s\n", frame, double(sim_time_ns()) / 1e9, what);
}

// Prints what the key-pose export hands out; returns the count.
uint32_t ReadKeyPoses(const GestureExports& gestures, uint32_t frame) {
    uint32_t count = 0, stride = 0;
    const auto* events =
        static_cast<const KeyPoseGestureEvent*>(gestures.keyPoses(&count, &stride));
    if (count == 0) return 0;
    PrintTime(frame, "key-pose events:");
    for (uint32_t i = 0; i < count; ++i) {
        const KeyPoseGestureEvent& e = events[i];
        std::printf("    %-5s hand %-5s key pose %u  id (%llu, %llu)\n", StateName(e.state),
                    e.hand == 0 ? "left" : "right", e.keyPose,
                    static_cast<unsigned long long>(e.id.first),
                    static_cast<unsigned long long>(e.id.second));
    }
    return count;
}

// Works as ReadKeyPoses does, on the touch-pad array: silent when there are no events, and
// returning the count for the total.
uint32_t ReadTouchpad(const GestureExports& gestures, uint32_t frame) {
    uint32_t count = 0, stride = 0;
    const auto* events =
        static_cast<const TouchpadGestureEvent*>(gestures.touchpad(&count, &stride));
    if (count == 0) return 0;
    PrintTime(frame, "touch-pad events:");
    for (uint32_t i = 0; i < count; ++i) {
        const TouchpadGestureEvent& e = events[i];
        float position[3];
        // The first twelve bytes of the record are three floats held as raw bytes; memcpy reads
        // them without an aliasing or alignment problem.
        std::memcpy(position, e.record0To11, sizeof position);
        std::printf(
            "    %-8s controller %u id (%llu, %llu) pad (%5.2f %5.2f %5.2f) words %08x %08x "
            "%08x %08x %08x %08x %08x\n",
            StateName(e.state), e.controllerId, static_cast<unsigned long long>(e.id.first),
            static_cast<unsigned long long>(e.id.second), position[0], position[1], position[2],
            e.record12, e.record16, e.record20, e.record24, e.record28, e.record32, e.record36);
    }
    return count;
}

// A swipe across controller `id`'s touch pad: start, two moves, end. The
// vendor record starts with the touch position; word 36 numbers the swipe.
void ScriptedSwipe(uint8_t id, uint32_t swipe) {
    // The x position runs through -0.6, -0.2, 0.2 and 0.6, while y stays at a tenth of the swipe's
    // number, so the two swipes can be told apart in the output.
    for (uint32_t step = 0; step < 4; ++step) {
        uint8_t record[40]{};
        const float position[3] = {-0.6f + 0.4f * float(step), 0.1f * float(swipe), 0.5f};
        std::memcpy(record, position, sizeof position);
        // Seven words after the 12 bytes of position fill the 40-byte record exactly. The distinct
        // values 1 to 5 make a shifted or swapped field visible in the printed words.
        const uint32_t words[7] = {step, 1u, 2u, 3u, 4u, 5u, swipe};  // +12 .. +36
        std::memcpy(record + 12, words, sizeof words);
        // Steps 0 to 3 send events 0, 1, 1 and 2.
        const uint32_t event = step == 0 ? 0 : step == 3 ? 2 : 1;
        sim_controller_gesture(id, event, record, sizeof record);
    }
}

}  // namespace

void RunGesturesDemo(const veyrahost::HostSimulator& host) {
    std::printf("gestures:\n");
    GestureExports gestures{};
    if (!FindAll(host, &gestures)) {
        std::printf("  gesture exports missing\n");
        return;
    }
    uint8_t configuration[20];
    // Filled with 0xFF first, so that bytes the export leaves unwritten can show up as ff in the
    // dump.
    std::memset(configuration, 0xFF, sizeof configuration);
    gestures.getDefault(configuration);
    std::printf("  default configuration:");
    for (uint8_t byte : configuration) std::printf(" %02x", byte);
    // The create call is an argument of this printf, so removing the printout would also remove
    // the call.
    std::printf("\n  Veyra_GesturesCreate: %u\n", gestures.create());

    veyrahost::InputClient client(host);
    // The checks run in this order and stop at the first failure, so Start is not reached without
    // a registered provider.
    if (client.Initialize() != 0 || !client.Registered() || client.Start() != 0) {
        std::printf("  input provider did not start\n");
        return;
    }
    sim_hand_set_key_pose(0, 0xFFFFFFFFu);  // both hands on their scripts
    sim_hand_set_key_pose(1, 0xFFFFFFFFu);
    for (uint8_t id = 0; id < 2; ++id) {
        SimControllerInput input{};
        sim_controller_get_input(id, &input);
        // Connects only a controller that is not connected yet, as an earlier section may have
        // left it on.
        if (input.connected == 0) sim_controller_connect(id);
    }
    gestures.hands(1);
    gestures.controllers(1);
    // The switches are read back before and after the start, to show whether a request made before
    // it already counts as enabled.
    std::printf("  enabled before start: hands %u controllers %u\n", gestures.handsEnabled(),
                gestures.controllersEnabled());
    gestures.start();
    std::printf("  enabled after start:  hands %u controllers %u\n", gestures.handsEnabled(),
                gestures.controllersEnabled());

    uint32_t keyPoseEvents = 0, touchpadEvents = 0;
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        // The clock moves before the provider's update, so that the update sees the device at the
        // new time.
        sim_advance_time(kFrameNanoseconds);
        // The swipes fall about 1.67 and 5 seconds into the loop, on different controllers.
        if (frame == 100) ScriptedSwipe(0, 1);
        if (frame == 300) ScriptedSwipe(1, 2);
        // Waits for the simulated input to settle after a swipe, so that which frame shows its
        // events does not depend on thread timing.
        if (frame == 100 || frame == 300) sim_input_wait_idle();
        client.Frame(false);
        // The scripting layer reads both arrays once per frame.
        keyPoseEvents += ReadKeyPoses(gestures, frame);
        touchpadEvents += ReadTouchpad(gestures, frame);
    }
    gestures.stop();
    std::printf("  stopped: hands %u controllers %u\n", gestures.handsEnabled(),
                gestures.controllersEnabled());
    // One more read after the stop, while the input client still runs, shows whether key-pose
    // events are still handed out; they are added to the total.
    keyPoseEvents += ReadKeyPoses(gestures, kFrames);
    client.Stop();
    client.Shutdown();
    // The tracker and service counts are taken after the client's shutdown, so a number above zero
    // points to something not released.
    std::printf(
        "  key-pose events read: %u, touch-pad events read: %u, hand trackers: %u, "
        "input services live: %u\n",
        keyPoseEvents, touchpadEvents, sim_hand_tracker_count(), sim_input_service_count());
}
