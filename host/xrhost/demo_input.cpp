/*
 * Plays a fixed session of 240 simulated frames against the plug-in's input provider and prints
 * what the host reads back at chosen frames. RunInputDemo() starts the client, then for each frame
 * moves the simulated clock, queues any controller event, copies the devices and runs the
 * provider's update. PrintDevices() walks the connected devices, and PrintDevice() picks the
 * features to read by device id. The copy made before the update is what lets BonesWritten() tell
 * fresh bone values from old ones.
 */
#include "demo_input.h"

#include <cstdio>
#include <vector>

#include "gestures/gesture_exports.h"
#include "input/input_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "veyrahost/host_input.h"

namespace {

using veyrahost::EyesValue;
using veyrahost::kBonesPerHand;
using veyrahost::kFeatureBone;
using veyrahost::Vec2;

// One sixtieth of a second, rounded up to a whole nanosecond; 240 steps move the clock by 4.00 s.
constexpr uint64_t kFrameNanoseconds = 16'666'667;  // 60 Hz
constexpr uint32_t kFrames = 240;

// PrintDevice() branches on these same ids, so the two must change together. An id above 4 gets
// the general label.
const char* DeviceLabel(uint32_t id) {
    switch (id) {
        case 0: return "controller 0";
        case 1: return "controller 1";
        case 2: return "headset";
        case 3: return "left hand";
        case 4: return "right hand";
    }
    return "device";
}

// A state without a case, such as 1, prints as a question mark instead of being taken for a known
// one.
const char* TrackingName(uint32_t state) {
    switch (state) {
        case 0: return "none";
        case 2: return "rotation";
        case 3: return "full";
    }
    return "?";
}

// Gives As<>() a type for features that hold three consecutive floats.
struct Floats3 {
    float v[3];
};

// Bones the provider wrote in the last frame: sets counters against `before`.
uint32_t BonesWritten(const veyrahost::InputDevice& device, const veyrahost::InputDevice& before) {
    uint32_t bones = 0;
    for (size_t i = 0; i < device.features.size(); ++i) {
        // A bone whose counter went from 7 to 8 counts as written; one that stayed at 7 does not.
        // With no earlier entry the base is 0, so a bone that was ever written counts.
        const uint32_t earlier = i < before.values.size() ? before.values[i].sets : 0;
        if (device.features[i].type == kFeatureBone && device.values[i].sets > earlier) ++bones;
    }
    return bones;
}

// Reads the features by name through the client, while the name and the bone counters come from
// one copy of the device. `before` must be the same device's state from ahead of the update.
void PrintDevice(const veyrahost::InputClient& client, uint32_t id,
                 const veyrahost::InputDevice& before) {
    const veyrahost::InputDevice device = client.Device(id);
    auto value = [&](const char* feature) { return client.Value(id, feature); };
    std::printf("    %-12s %-22s", DeviceLabel(id), device.name.c_str());
    // Ids beyond the five known ones are printed with the controller features too.
    if (id <= 1 || id > 4) {
        const Floats3 p = value("DevicePosition").As<Floats3>();
        std::printf(
            " tracking %-8s pos (%6.3f %6.3f %6.3f) trigger %.2f touch1 %u (%5.2f %5.2f) "
            "bumper %u menu %u\n",
            TrackingName(value("TrackingState").As<uint32_t>()), p.v[0], p.v[1], p.v[2],
            value("Trigger").As<float>(), value("TouchPad1Pressed").As<uint8_t>(),
            value("TouchPad1Position").As<Vec2>().x, value("TouchPad1Position").As<Vec2>().y,
            value("BumperButton").As<uint8_t>(), value("Menu").As<uint8_t>());
    } else if (id == 2) {
        // The headset's position feature is spelled differently from the controllers'
        // "DevicePosition"; the lookup goes by the exact string.
        const Floats3 p = value("Device - Position").As<Floats3>();
        const EyesValue eyes = value("Eyes").As<EyesValue>();
        std::printf(
            " tracking %-8s pos (%6.3f %6.3f %6.3f) confidence %.2f eyes: fixation "
            "(%6.3f %6.3f %6.3f) open %.0f/%.0f\n",
            TrackingName(value("TrackingState").As<uint32_t>()), p.v[0], p.v[1], p.v[2],
            value("Confidence").As<float>(), eyes.fixationPoint[0], eyes.fixationPoint[1],
            eyes.fixationPoint[2], eyes.leftOpenness, eyes.rightOpenness);
    } else {
        const Floats3 c = value("Center").As<Floats3>();
        const bool tracked = value("IsTracked").As<uint8_t>() != 0;
        std::printf(" tracked %u confidence %.2f bones this frame %2u of %u", tracked,
                    value("HandConfidence").As<float>(), BonesWritten(device, before),
                    kBonesPerHand);
        // The centre is left out for an untracked hand, where it would not describe a current
        // position.
        if (tracked) std::printf(", centre (%6.3f %6.3f %6.3f)", c.v[0], c.v[1], c.v[2]);
        std::printf("\n");
    }
}

using Snapshot = std::vector<veyrahost::InputDevice>;

// The index in the result equals the device id, which PrintDevices() relies on. Ids 0 to 4 are
// copied whether or not they are connected.
Snapshot Devices(const veyrahost::InputClient& client) {
    Snapshot devices;
    for (uint32_t id = 0; id < 5; ++id) devices.push_back(client.Device(id));
    return devices;
}

void PrintDevices(const veyrahost::InputClient& client, const Snapshot& before, uint32_t frame,
                  const char* note) {
    std::printf("  frame %3u (t %.2f s)%s%s\n", frame, double(sim_time_ns()) / 1e9,
                note[0] != '\0' ? ": " : "", note);
    for (uint32_t id : client.ConnectedDevices()) {
        // A device with an id past the snapshot is compared with an empty one, so its counters are
        // measured from zero.
        PrintDevice(client, id, id < before.size() ? before[id] : veyrahost::InputDevice{});
    }
}

}  // namespace

void RunInputDemo(const veyrahost::HostSimulator& host) {
    std::printf("input:\n");
    // These three exports are optional: a pointer that is not found stays null, and each call
    // below tests it first.
    decltype(&Veyra_GesturesSetHandGesturesEnabled) handGestures = nullptr;
    decltype(&Veyra_InputSetEyeTrackerActive) eyeTracker = nullptr;
    decltype(&Veyra_InputSetControllerTrackerActive) controllerTracker = nullptr;
    FIND_PLUGIN_EXPORT(host, Veyra_GesturesSetHandGesturesEnabled, &handGestures);
    FIND_PLUGIN_EXPORT(host, Veyra_InputSetEyeTrackerActive, &eyeTracker);
    FIND_PLUGIN_EXPORT(host, Veyra_InputSetControllerTrackerActive, &controllerTracker);
    veyrahost::InputClient client(host);
    if (client.Initialize() != 0 || !client.Registered()) {
        std::printf("  input provider registered no callbacks\n");
        return;
    }
    // Controller 0 is on before the session; controller 1 comes later.
    sim_controller_set_scripted(0, 1);
    // Scripting is set for both controllers up front, although controller 1 is not connected until
    // frame 40.
    sim_controller_set_scripted(1, 1);
    sim_controller_connect(0);
    if (client.Start() != 0) {
        std::printf("  input provider did not start\n");
        return;
    }
    if (handGestures) handGestures(1);  // holds the hand source: the hands connect
    if (eyeTracker) eyeTracker(1);
    if (controllerTracker) controllerTracker(1);

    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        sim_advance_time(kFrameNanoseconds);
        if (frame == 40) sim_controller_connect(1);       // delivered on the device's thread
        if (frame == 90) sim_controller_button(0, 4, 0);  // menu released
        // The events of frames 40 and 90 arrive on another thread. Waiting here puts them ahead of
        // this frame's update, so the printed frames come out the same in each run.
        if (frame == 40 || frame == 90) sim_input_wait_idle();
        // Must stay between the clock step and Frame(): taken after the update, the snapshot would
        // already hold the new counters and the hands would show 0 bones written.
        const Snapshot before = Devices(client);
        client.Frame(false);  // no display here: the regular update's values
        // Frames 90 and 91 are printed as a pair because one menu event shows up as pressed in the
        // first and as released in the next. A kFrames below 91 would lose reports, and one equal
        // to another case would not compile.
        switch (frame) {
            case 2: PrintDevices(client, before, frame, "headset, controller 0, hands"); break;
            case 41: PrintDevices(client, before, frame, "controller 1 connected"); break;
            case 90:
                PrintDevices(client, before, frame, "menu released: pressed this frame");
                break;
            case 91: PrintDevices(client, before, frame, "and released again"); break;
            case kFrames: PrintDevices(client, before, frame, ""); break;
        }
    }
    // The provider stops first, then the trackers are switched off in the reverse of the order
    // they were switched on, and Shutdown() comes last. The counts printed afterwards show what is
    // still alive at that point.
    client.Stop();
    if (controllerTracker) controllerTracker(0);
    if (eyeTracker) eyeTracker(0);
    if (handGestures) handGestures(0);
    client.Shutdown();
    std::printf("  connections seen by the host: %zu, input services live: %u, hand trackers: %u\n",
                veyrahost::InputConnections(host).size(), sim_input_service_count(),
                sim_hand_tracker_count());
}
