// The simulated controllers: the input service's per-controller state, the
// controller tracker with its three streams per hardware index (frames in
// the snapshot's frame table), and the feedback patterns started.
//
// Threads: any; device state under the device mutex. Events go to the
// input services' threads (input_service.h) after the mutex is released.
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "device.h"
#include "frames.h"
#include "handles.h"
#include "input_service.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "simdevice/input_hooks.h"
#include "simdevice/vendor_hooks.h"
#include "vendor_records.h"

namespace {

struct Stream {
    uint8_t valid;
    uint32_t mode;
};

// Identity rotation, with id 0 at x -0.2 and id 1 at x 0.2. Fields not set here stay zero, so a
// controller starts disconnected until sim_controller_connect.
SimControllerInput RestingController(uint8_t id) {
    SimControllerInput input{};
    input.rotation[3] = 1.0f;
    input.position[0] = id == 0 ? -0.2f : 0.2f;
    input.position[1] = 1.2f;
    input.position[2] = -0.4f;
    input.type = 1;
    input.dof = 2;
    input.hardwareIndex = id;
    return input;
}

// input and scripted are indexed by controller id, streams and calibration by hardware index. The
// two agree at rest, but sim_controller_set_input can store another hardwareIndex.
struct Controllers {
    SimControllerInput input[2]{RestingController(0), RestingController(1)};
    uint8_t scripted[2]{};
    Stream streams[2][kControllerStreamCount]{{{1, 0}, {1, 1}, {1, 2}}, {{1, 0}, {1, 1}, {1, 2}}};
    uint32_t calibration[2]{2, 2};
    // Live tracker handles. The stream frames are registered when the first one is added and
    // removed when the last one goes.
    std::set<uint64_t> trackers;
    uint8_t lastConfiguration[3]{};
    std::vector<SimFeedback> feedback;
};

sim::DeviceState<Controllers> g_Controllers;

// Computed from the indices alone, so it needs no lock and gives the same id each time. With three
// streams, hardware index 1 and stream 2 give 1 * 3 + 2 + 1 = 6 as the second half.
FrameUid StreamFrame(uint32_t hardwareIndex, uint32_t stream) {
    return FrameUid{0x4354524Cull /* "CTRL" */,
                    hardwareIndex * kControllerStreamCount + stream + 1};
}

// The controllers are held in front of the walking head; each stream sits a
// centimetre above the previous one, so a reader can tell which was used.
PlatformTransform StreamPath(const sim::DeviceLock& lock, uint32_t hardwareIndex, uint32_t stream,
                             uint64_t nanoseconds) {
    // The offsets below are added to the head's position without being turned by its rotation,
    // which is passed on unchanged. At time 0, hardware index 0 and stream 2 lie -0.2, -0.38 and
    // -0.35 from the head; x then sways by 0.05 to either side.
    PlatformTransform transform = sim::HeadPathTransform(lock, nanoseconds);
    const double t = static_cast<double>(nanoseconds) * 1e-9;
    transform.position[0] += (hardwareIndex == 0 ? -0.2f : 0.2f) + 0.05f * float(std::sin(t));
    transform.position[1] += -0.4f + 0.01f * float(stream);
    transform.position[2] += -0.35f;
    return transform;
}

// Overwrites the first touch, the trigger and the bumper, and leaves the other fields as stored.
// The result depends on the time alone, so the same clock value gives the same input.
void ScriptInput(SimControllerInput& input, uint64_t nanoseconds) {
    const double t = static_cast<double>(nanoseconds) * 1e-9;
    input.touch1[0] = float(0.8 * std::cos(t));
    input.touch1[1] = float(0.8 * std::sin(t));
    input.touch1[2] = 0.3f;
    input.touch1Active = std::sin(0.5 * t) > 0.0 ? 1 : 0;
    // Ramps from 0 towards 1 over 1.5 s, then rests at 0 for 1.5 s. At t = 3.5 the remainder by 3
    // is 0.5, so the trigger is 0.5 / 1.5, about 0.33; at t = 2 it is 0.
    input.trigger = std::fmod(t, 3.0) < 1.5 ? float(std::fmod(t, 1.5) / 1.5) : 0.0f;
    input.bumper = std::fmod(t, 4.0) < 1.0 ? 1 : 0;
}

// Call it with the device lock released, as the callers here do by closing their lock's scope
// first.
void Queue(sim::ControllerEvent::Kind kind, uint8_t id, uint32_t code = 0,
           const void* record = nullptr, uint32_t size = 0) {
    sim::ControllerEvent event{kind, id, code, {}};
    // A record longer than 64 bytes is cut to 64, and a shorter one leaves the rest of the event's
    // record zero.
    if (record != nullptr) std::memcpy(event.record, record, size < 64 ? size : 64);
    sim::QueueControllerEvent(event);
}

}  // namespace

// Fills two consecutive ControllerInputState entries, so out must have room for both. A
// disconnected controller is filled in as well, with connected at 0 and its stored pose.
extern "C" uint32_t simdevice_input_controller_state(uint64_t input, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    if (!sim::InputServiceExists(input)) return kPlatformInvalidParam;
    // Read before the lock below is taken, because sim_time_ns takes the device lock itself.
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    Controllers& controllers = g_Controllers.Get(lock);
    auto* states = static_cast<ControllerInputState*>(out);
    for (uint8_t id = 0; id < 2; ++id) {
        // Works on a copy, so scripted motion doesn't overwrite the stored input, which shows
        // again once scripting is turned off.
        SimControllerInput source = controllers.input[id];
        if (controllers.scripted[id] != 0) ScriptInput(source, now);
        ControllerInputState& state = states[id];
        state = ControllerInputState{};
        std::memcpy(state.rotation, source.rotation, sizeof state.rotation);
        std::memcpy(state.position, source.position, sizeof state.position);
        std::memcpy(state.touch1, source.touch1, sizeof state.touch1);
        std::memcpy(state.touch2, source.touch2, sizeof state.touch2);
        state.trigger = source.trigger;
        state.bumper = source.bumper;
        state.touch1Active = source.touch1Active;
        state.touch2Active = source.touch2Active;
        state.connected = source.connected;
        state.type = source.type;
        state.dof = source.dof;
        state.hardwareIndex = source.hardwareIndex;
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_input_feedback(uint64_t input, uint32_t kind, uint8_t controller,
                                             const uint32_t* values, uint32_t count) {
    if (!sim::InputServiceExists(input)) return kPlatformInvalidParam;
    SimFeedback record{kind, controller, {}};
    // Keeps the first five values at most; slots beyond count stay zero. With count 0, values is
    // not read.
    for (uint32_t i = 0; i < count && i < 5; ++i) record.values[i] = values[i];
    const sim::DeviceLock lock = sim::LockDevice();
    g_Controllers.Get(lock).feedback.push_back(record);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_controller_create(const uint8_t* configuration, uint64_t* out) {
    if (configuration == nullptr || out == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Controllers& controllers = g_Controllers.Get(lock);
    std::memcpy(controllers.lastConfiguration, configuration, 3);
    // Tested before the insert below, so only the first tracker registers the frames and later
    // ones share them.
    if (controllers.trackers.empty()) {
        for (uint32_t h = 0; h < 2; ++h) {
            for (uint32_t s = 0; s < kControllerStreamCount; ++s) {
                sim::SetFramePath(lock, StreamFrame(h, s),
                                  [h, s](const sim::DeviceLock& lock, uint64_t ns) {
                                      return StreamPath(lock, h, s, ns);
                                  });
            }
        }
    }
    controllers.trackers.insert(handle);
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_controller_destroy(uint64_t tracker) {
    const sim::DeviceLock lock = sim::LockDevice();
    Controllers& controllers = g_Controllers.Get(lock);
    // An unknown or already destroyed tracker stops here, so a handle is not released twice.
    if (controllers.trackers.erase(tracker) == 0) return kPlatformInvalidParam;
    sim::ReleaseHandle(lock, tracker);
    // Tested after the erase: the frames go with the last tracker, while any remaining one keeps
    // them.
    if (controllers.trackers.empty()) {
        for (uint32_t h = 0; h < 2; ++h) {
            for (uint32_t s = 0; s < kControllerStreamCount; ++s)
                sim::RemoveFrame(lock, StreamFrame(h, s));
        }
    }
    return kPlatformOk;
}

// The tracker handle is only checked for being live; the state belongs to the device, so all live
// trackers report the same streams. Fills two entries of out, one per hardware index.
extern "C" uint32_t simdevice_controller_state(uint64_t tracker, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Controllers& controllers = g_Controllers.Get(lock);
    if (controllers.trackers.count(tracker) == 0) return kPlatformInvalidParam;
    auto* states = static_cast<ControllerTrackingState*>(out);
    for (uint32_t h = 0; h < 2; ++h) {
        states[h] = ControllerTrackingState{};
        for (uint32_t s = 0; s < kControllerStreamCount; ++s) {
            ControllerStream& stream = states[h].streams[s];
            stream.frame = StreamFrame(h, s);
            stream.valid = controllers.streams[h][s].valid;
            stream.mode = controllers.streams[h][s].mode;
        }
        states[h].calibrationAccuracy = controllers.calibration[h];
    }
    return kPlatformOk;
}

extern "C" void sim_controller_set_input(uint8_t id, const SimControllerInput* input) {
    if (id > 1 || input == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    SimControllerInput& stored = g_Controllers.Get(lock).input[id];
    // The caller's connected value is ignored. Only connect and disconnect change the flag, so it
    // doesn't change without an event being queued.
    const uint8_t connected = stored.connected;
    stored = *input;
    stored.connected = connected;
}

// Gives the stored input, without the motion that scripting adds when the input service is polled.
extern "C" void sim_controller_get_input(uint8_t id, SimControllerInput* out) {
    if (id > 1 || out == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    *out = g_Controllers.Get(lock).input[id];
}

extern "C" void sim_controller_set_scripted(uint8_t id, uint8_t scripted) {
    if (id > 1) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Controllers.Get(lock).scripted[id] = scripted;
}

extern "C" void sim_controller_connect(uint8_t id) {
    // The flag is set and the lock's scope closed before the event is queued, so a handler that
    // polls the state can already see the change. Ids above 1 have no state to update, but their
    // event is still queued.
    if (id < 2) {
        const sim::DeviceLock lock = sim::LockDevice();
        g_Controllers.Get(lock).input[id].connected = 1;
    }
    Queue(sim::ControllerEvent::kConnect, id);
}

extern "C" void sim_controller_disconnect(uint8_t id) {
    if (id < 2) {
        const sim::DeviceLock lock = sim::LockDevice();
        g_Controllers.Get(lock).input[id].connected = 0;
    }
    Queue(sim::ControllerEvent::kDisconnect, id);
}

// Queues only the event; the polled input state, bumper included, is not touched.
extern "C" void sim_controller_button(uint8_t id, uint32_t button, uint8_t pressed) {
    Queue(pressed != 0 ? sim::ControllerEvent::kButtonDown : sim::ControllerEvent::kButtonUp, id,
          button);
}

extern "C" void sim_controller_gesture(uint8_t id, uint32_t event, const void* record,
                                       uint32_t size) {
    Queue(sim::ControllerEvent::kGesture, id, event, record, size);
}

// Changes what simdevice_controller_state reports from its next call on. The stream's frame stays
// registered and keeps moving even with valid at 0.
extern "C" void sim_controller_set_stream(uint8_t hardwareIndex, uint32_t stream, uint8_t valid,
                                          uint32_t mode) {
    if (hardwareIndex > 1 || stream >= kControllerStreamCount) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Controllers.Get(lock).streams[hardwareIndex][stream] = {valid, mode};
}

// Needs neither a tracker nor the lock, and either output may be null to be skipped.
extern "C" void sim_controller_stream_frame(uint8_t hardwareIndex, uint32_t stream, uint64_t* first,
                                            uint64_t* second) {
    const FrameUid frame = StreamFrame(hardwareIndex, stream);
    if (first != nullptr) *first = frame.first;
    if (second != nullptr) *second = frame.second;
}

extern "C" void sim_controller_set_calibration(uint8_t hardwareIndex, uint32_t accuracy) {
    if (hardwareIndex > 1) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Controllers.Get(lock).calibration[hardwareIndex] = accuracy;
}

extern "C" uint32_t sim_controller_tracker_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Controllers.Get(lock).trackers.size());
}

// The three bytes given to the latest successful create. They are zero before the first one and
// outlast the tracker's destruction.
extern "C" void sim_controller_last_configuration(uint8_t out[3]) {
    if (out == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    std::memcpy(out, g_Controllers.Get(lock).lastConfiguration, 3);
}

extern "C" uint32_t sim_feedback_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Controllers.Get(lock).feedback.size());
}

// Records are numbered from 0 in the order they were started. Returns 0 and leaves out alone when
// the index is past the end.
extern "C" uint8_t sim_feedback_get(uint32_t index, SimFeedback* out) {
    const sim::DeviceLock lock = sim::LockDevice();
    const auto& feedback = g_Controllers.Get(lock).feedback;
    if (index >= feedback.size() || out == nullptr) return 0;
    *out = feedback[index];
    return 1;
}
