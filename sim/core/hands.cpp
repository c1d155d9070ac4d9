// The simulated hand tracker: static key points whose frames live in the
// snapshot's frame table while a tracker exists, and per-frame hand data
// (key pose, confidences, mask, normalized centre) from a scripted motion on
// the simulated clock.
//
// Threads: any; state under the device mutex.
#include <cmath>
#include <cstring>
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

constexpr uint32_t kKeyPointCount = 24;  // 20 finger points, wrist x 3, hand centre
constexpr uint32_t kScripted = 0xFFFFFFFFu;
constexpr uint32_t kPoseScript[6] = {1, 2, 3, kNoKeyPose, 0, 5};
constexpr uint64_t kPoseSeconds = 2;

struct HandSim {
    uint32_t pinnedPose[2]{kScripted, kScripted};
    float confidence[2]{-1.0f, -1.0f};  // below 0: scripted
    uint8_t valid[2][kKeyPointCount];
    bool placed[2]{};      // offset below set, instead of the scripted sway
    float offset[2][3]{};  // hand centre relative to the head path, metres
    std::set<uint64_t> trackers;
    uint8_t lastConfiguration[20]{};

    HandSim() { std::memset(valid, 1, sizeof valid); }
};

sim::DeviceState<HandSim> g_Hands;

FrameUid KeyPointFrame(uint32_t hand, uint32_t point) {
    return FrameUid{0x48414E44ull /* "HAND" */, hand * kKeyPointCount + point + 1};
}

// Hands held before the walking head, swaying unless placed; fingers point
// forward.
PlatformTransform KeyPointPath(const sim::DeviceLock& lock, uint32_t hand, uint32_t point,
                               uint64_t nanoseconds) {
    PlatformTransform transform = sim::HeadPathTransform(lock, nanoseconds);
    const double t = static_cast<double>(nanoseconds) * 1e-9;
    const float side = hand == 0 ? -1.0f : 1.0f;
    const HandSim& hands = g_Hands.Get(lock);
    float x = side * 0.2f + 0.03f * float(std::sin(1.3 * t + hand));
    float y = -0.25f + 0.02f * float(std::sin(0.9 * t));
    float z = -0.4f;
    if (hands.placed[hand]) {
        x = hands.offset[hand][0];
        y = hands.offset[hand][1];
        z = hands.offset[hand][2];
    }
    if (point < 20) {
        const uint32_t finger = point / 4, joint = point % 4;
        x += side * (float(finger) - 2.0f) * 0.02f;
        z -= 0.09f - 0.02f * float(joint);  // joint 0 is the tip
    } else if (point < 23) {
        y -= 0.01f;
        z += 0.06f;
        if (point == 21) x -= side * 0.025f;
        if (point == 22) x += side * 0.025f;
    }
    transform.position[0] += x;
    transform.position[1] += y;
    transform.position[2] += z;
    return transform;
}

uint32_t KeyPose(const HandSim& hands, uint32_t hand, uint64_t nanoseconds) {
    if (hands.pinnedPose[hand] != kScripted) return hands.pinnedPose[hand];
    const uint64_t slot = nanoseconds / (kPoseSeconds * 1000000000ull) + hand;
    return kPoseScript[slot % 6];
}

bool Tracked(const HandSim& hands, uint64_t tracker) { return hands.trackers.count(tracker) != 0; }

}  // namespace

extern "C" uint32_t simdevice_hand_create(uint64_t* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    HandSim& hands = g_Hands.Get(lock);
    if (hands.trackers.empty()) {
        for (uint32_t hand = 0; hand < 2; ++hand) {
            for (uint32_t point = 0; point < kKeyPointCount; ++point) {
                sim::SetFramePath(lock, KeyPointFrame(hand, point),
                                  [hand, point](const sim::DeviceLock& lock, uint64_t ns) {
                                      return KeyPointPath(lock, hand, point, ns);
                                  });
            }
        }
    }
    hands.trackers.insert(handle);
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_hand_destroy(uint64_t tracker) {
    const sim::DeviceLock lock = sim::LockDevice();
    HandSim& hands = g_Hands.Get(lock);
    if (hands.trackers.erase(tracker) == 0) return kPlatformInvalidParam;
    sim::ReleaseHandle(lock, tracker);
    if (hands.trackers.empty()) {
        for (uint32_t hand = 0; hand < 2; ++hand) {
            for (uint32_t point = 0; point < kKeyPointCount; ++point) {
                sim::RemoveFrame(lock, KeyPointFrame(hand, point));
            }
        }
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_hand_configure(uint64_t tracker, const uint8_t* configuration) {
    if (configuration == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    HandSim& hands = g_Hands.Get(lock);
    if (!Tracked(hands, tracker)) return kPlatformInvalidParam;
    std::memcpy(hands.lastConfiguration, configuration, sizeof hands.lastConfiguration);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_hand_data(uint64_t tracker, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const uint64_t now = sim_time_ns();
    const sim::DeviceLock lock = sim::LockDevice();
    const HandSim& hands = g_Hands.Get(lock);
    if (!Tracked(hands, tracker)) return kPlatformInvalidParam;
    auto* data = static_cast<HandTrackingData*>(out);
    *data = HandTrackingData{};
    const double t = static_cast<double>(now) * 1e-9;
    for (uint32_t hand = 0; hand < 2; ++hand) {
        HandState& state = data->hands[hand];
        state.keyPose = KeyPose(hands, hand, now);
        const bool present = state.keyPose != kNoKeyPose;
        state.handConfidence = hands.confidence[hand] >= 0.0f ? hands.confidence[hand]
                               : present                      ? 0.9f
                                                              : 0.0f;
        for (uint32_t pose = 0; pose < 10; ++pose) {
            const float value = present && pose == state.keyPose ? 0.95f : 0.05f;
            state.keyPoseConfidence[pose] = value;
            state.keyPoseConfidenceFiltered[pose] = value * 0.9f;
        }
        for (uint32_t point = 0; point < 24; ++point) {
            state.keyPointsMask[point] = present ? hands.valid[hand][point] : 0;
        }
        state.normalizedCenter[0] = (hand == 0 ? -0.3f : 0.3f) + 0.05f * float(std::sin(1.3 * t));
        state.normalizedCenter[1] = -0.2f;
        state.normalizedCenter[2] = 0.4f;
        state.isHoldingControl = 0;
    }
    return kPlatformOk;
}

extern "C" uint32_t simdevice_hand_static_data(uint64_t tracker, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    const HandSim& hands = g_Hands.Get(lock);
    if (!Tracked(hands, tracker)) return kPlatformInvalidParam;
    auto* data = static_cast<HandStaticData*>(out);
    std::memset(data, 0, sizeof *data);
    for (uint32_t hand = 0; hand < 2; ++hand) {
        HandStaticBlock& block = data->hands[hand];
        KeyPointRecord* points[kKeyPointCount];
        for (uint32_t point = 0; point < 20; ++point)
            points[point] = &block.fingers[point / 4][point % 4];
        points[20] = &block.wristCenter;
        points[21] = &block.wristUlnar;
        points[22] = &block.wristRadial;
        points[23] = &block.handCenter;
        for (uint32_t point = 0; point < kKeyPointCount; ++point) {
            points[point]->frame = KeyPointFrame(hand, point);
            points[point]->valid = hands.valid[hand][point];
        }
    }
    return kPlatformOk;
}

extern "C" void sim_hand_set_key_pose(uint32_t hand, uint32_t keyPose) {
    if (hand > 1) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Hands.Get(lock).pinnedPose[hand] = keyPose;
}

extern "C" void sim_hand_set_confidence(uint32_t hand, float confidence) {
    if (hand > 1) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Hands.Get(lock).confidence[hand] = confidence;
}

extern "C" void sim_hand_set_key_point_valid(uint32_t hand, uint32_t keyPoint, uint8_t valid) {
    if (hand > 1 || keyPoint >= kKeyPointCount) return;
    const sim::DeviceLock lock = sim::LockDevice();
    g_Hands.Get(lock).valid[hand][keyPoint] = valid;
}

extern "C" void sim_hand_key_point_frame(uint32_t hand, uint32_t keyPoint, uint64_t* first,
                                         uint64_t* second) {
    const FrameUid frame = KeyPointFrame(hand, keyPoint);
    if (first != nullptr) *first = frame.first;
    if (second != nullptr) *second = frame.second;
}

extern "C" uint32_t sim_hand_tracker_count(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(g_Hands.Get(lock).trackers.size());
}

extern "C" void sim_hand_last_configuration(uint8_t out[20]) {
    if (out == nullptr) return;
    const sim::DeviceLock lock = sim::LockDevice();
    std::memcpy(out, g_Hands.Get(lock).lastConfiguration, 20);
}

extern "C" void sim_hand_set_offset(uint32_t hand, const float offset[3]) {
    if (hand > 1) return;
    const sim::DeviceLock lock = sim::LockDevice();
    HandSim& hands = g_Hands.Get(lock);
    hands.placed[hand] = offset != nullptr;
    for (int axis = 0; axis < 3; ++axis) hands.offset[hand][axis] = offset ? offset[axis] : 0.0f;
}
