// The simulated eye tracker: fixation point and eye-centre frames in the
// snapshot's frame table while a tracker exists, confidences, blinks on a
// script and a calibration status.
//
// Threads: any; state under the device mutex.
#include <set>

#include "device.h"
#include "frames.h"
#include "handles.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "simdevice/input_hooks.h"
#include "simdevice/vendor_hooks.h"
#include "vendor_records.h"

namespace {

// Marks an eye as following the script, so this value cannot serve as a fixed blink state.
constexpr uint8_t kScriptedBlink = 0xFF;

// Reset replaces the whole record and so forgets the trackers. The frame table is reset under the
// same lock, which keeps the eye frames and the tracker set in step.
struct EyeSim {
    // Order is fixation, left, right, matching the frame numbers 0 to 2; blink holds left and
    // right at 0 and 1.
    float confidence[3]{0.9f, 0.8f, 0.85f};
    uint8_t blink[2]{kScriptedBlink, kScriptedBlink};
    uint32_t calibrationStatus = 2;
    bool fixationSet = false;
    float fixation[3]{};  // fixation point relative to the head path, metres
    std::set<uint64_t> trackers;
};

sim::DeviceState<EyeSim> g_Eyes;

FrameUid EyeFrame(uint32_t which) { return FrameUid{0x45594553ull /* "EYES" */, which + 1}; }

// Eye centres either side of the head; the gaze rests 1.5 m ahead unless
// set elsewhere.
PlatformTransform EyePath(const sim::DeviceLock& lock, uint32_t which, uint64_t nanoseconds) {
    // Starts from the head path itself, not from the head's entry in the frame table, so a head
    // held still by sim_set_head_transform leaves the eyes on the path. Only the position is
    // shifted; the path's rotation is kept.
    PlatformTransform transform = sim::HeadPathTransform(lock, nanoseconds);
    const EyeSim& eyes = g_Eyes.Get(lock);
    if (which == 0 && eyes.fixationSet) {
        for (int axis = 0; axis < 3; ++axis) transform.position[axis] += eyes.fixation[axis];
    } else if (which == 0) {
        transform.position[2] -= 1.5f;
    }
    if (which == 1) transform.position[0] -= 0.032f;
    if (which == 2) transform.position[0] += 0.032f;
    return transform;
}

// A 150 ms blink every three seconds.
uint8_t Blink(const EyeSim& eyes, uint32_t eye, uint64_t nanoseconds) {
    // A fixed value wins and is returned unchanged. Otherwise the time within the cycle decides:
    // 5.9 s leaves 2.9 s, past 2.85 s, so 1; 6.1 s leaves 0.1 s, so 0.
    if (eyes.blink[eye] != kScriptedBlink) return eyes.blink[eye];
    return nanoseconds % 3000000000ull >= 2850000000ull ? 1 : 0;
}

}  // namespace

extern "C" uint32_t simdevice_eye_create(uint64_t* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    EyeSim& eyes = g_Eyes.Get(lock);
    // The first tracker adds the three frames and later ones share them. Each path captures its
    // number by value because it outlives this loop, and it uses the lock handed to it at capture
    // time, not the one held here.
    if (eyes.trackers.empty()) {
        for (uint32_t which = 0; which < 3; ++which) {
            sim::SetFramePath(lock, EyeFrame(which),
                              [which](const sim::DeviceLock& lock, uint64_t ns) {
                                  return EyePath(lock, which, ns);
                              });
        }
    }
    eyes.trackers.insert(handle);
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_eye_destroy(uint64_t tracker) {
    const sim::DeviceLock lock = sim::LockDevice();
    EyeSim& eyes = g_Eyes.Get(lock);
    // An unknown handle fails here, before anything is released or removed.
    if (eyes.trackers.erase(tracker) == 0) return kPlatformInvalidParam;
    sim::ReleaseHandle(lock, tracker);
    // The frames stay in the table until the last tracker is gone.
    if (eyes.trackers.empty()) {
        for (uint32_t which = 0; which < 3; ++which) sim::RemoveFrame(lock, EyeFrame(which));
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_eye_state(uint64_t tracker, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    // One time serves both eyes, so scripted blinks close and open them together.
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    const EyeSim& eyes = g_Eyes.Get(lock);
    if (eyes.trackers.count(tracker) == 0) return kPlatformInvalidParam;
    auto* state = static_cast<EyeTrackingState*>(out);
    state->fixationConfidence = eyes.confidence[0];
    state->leftCenterConfidence = eyes.confidence[1];
    state->rightCenterConfidence = eyes.confidence[2];
    state->leftBlink = Blink(eyes, 0, now);
    state->rightBlink = Blink(eyes, 1, now);
    state->calibrationStatus = eyes.calibrationStatus;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_eye_static_data(uint64_t tracker, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    if (g_Eyes.Get(lock).trackers.count(tracker) == 0) return kPlatformInvalidParam;
    auto* data = static_cast<EyeTrackingStaticData*>(out);
    data->fixation = EyeFrame(0);
    data->leftCenter = EyeFrame(1);
    data->rightCenter = EyeFrame(2);
    return kPlatformOk;
}

extern "C" void sim_eye_set_confidences(float fixation, float left, float right) {
    const sim::DeviceLock lock = sim::LockDevice();
    EyeSim& eyes = g_Eyes.Get(lock);
    eyes.confidence[0] = fixation;
    eyes.confidence[1] = left;
    eyes.confidence[2] = right;
}

// Passing 0xFF for an eye hands it back to the script.
extern "C" void sim_eye_set_blink(uint8_t left, uint8_t right) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Eyes.Get(lock).blink[0] = left;
    g_Eyes.Get(lock).blink[1] = right;
}

extern "C" void sim_eye_set_calibration_status(uint32_t status) {
    const sim::DeviceLock lock = sim::LockDevice();
    g_Eyes.Get(lock).calibrationStatus = status;
}

extern "C" void sim_eye_frames(uint64_t out[6]) {
    // Needs no lock, since the ids do not depend on device state and are the same with or without
    // a tracker. Fixation goes to out[0] and out[1], left to out[2] and out[3], right to out[4]
    // and out[5].
    if (out == nullptr) return;
    for (uint32_t which = 0; which < 3; ++which) {
        out[2 * which] = EyeFrame(which).first;
        out[2 * which + 1] = EyeFrame(which).second;
    }
}

extern "C" uint32_t sim_eye_tracker_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Eyes.Get(lock).trackers.size());
}

extern "C" void sim_eye_set_fixation(const float offset[3]) {
    const sim::DeviceLock lock = sim::LockDevice();
    EyeSim& eyes = g_Eyes.Get(lock);
    // Null restores the default 1.5 m ahead, while an offset of three zeros counts as set and puts
    // the fixation point at the head position.
    eyes.fixationSet = offset != nullptr;
    for (int axis = 0; axis < 3; ++axis) eyes.fixation[axis] = offset ? offset[axis] : 0.0f;
}
