/*
 * Follows perception from its first user to its last and compares the simulated head with the pose
 * the plug-in reports. RunPerceptionDemo() retains the perception stack, brings up the input
 * provider through its lifecycle record, and lets PrintHeadPoseTable() drive the frames. The
 * provider's per-frame update takes the snapshot from which the pose is then read, so without it
 * the table has device values alone. The provider is stopped before the stack is released, which
 * makes that release the last one, and Shutdown follows.
 */
#include "demo_perception.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "perception/perception_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/pose.h"
#include "veyrahost/host_simulator.h"

namespace {

using simdevice::vendor::FrameUid;
using veyrahost::LifecycleProvider;
using veyrahost::Pose;

// Handed to the lifecycle calls and to UpdateFrame alike, so they all refer to one instance.
constexpr uint64_t kInputHandle = 0x1D;
constexpr uint64_t kFrameNanoseconds = 16'666'667;  // 60 Hz
constexpr double kPi = 3.14159265358979323846;

// The first two entries of the record the input provider registers.
struct InputCallbacksHead {
    // The order and types of these two members must match the start of the registered record,
    // because FindInputCallbacks() casts an untyped pointer to this struct. Nothing past them may
    // be read through it.
    void* userData;
    int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t type);
};

// The pose export is declared here with this program's own FrameUid and Pose types, which is why
// it is looked up with the _AS form of the macro.
struct PerceptionExports {
    decltype(&Veyra_RetainPerceptionStack) retain;
    decltype(&Veyra_ReleasePerceptionStack) release;
    uint8_t (*tryGetTaggedPose)(const FrameUid*, const char*, Pose*);
};

// The call counts show more than the running flag does: a second user that joins a running stack
// should leave the startup count as it was.
void PrintPerceptionState(const char* event) {
    std::printf("  %-44s perception %s (startups %llu, shutdowns %llu)\n", event,
                sim_perception_running() > 0 ? "running" : "stopped",
                static_cast<unsigned long long>(sim_call_count("MLPerceptionStartup")),
                static_cast<unsigned long long>(sim_call_count("MLPerceptionShutdown")));
}

const LifecycleProvider* FindInputLifecycle(const veyrahost::HostSimulator& host) {
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Input") return registration.provider;
    }
    return nullptr;
}

// Returns the first registration made through the input interface, or null. The pointer belongs to
// the host's registration and is not a copy.
const InputCallbacksHead* FindInputCallbacks(const veyrahost::HostSimulator& host) {
    for (const auto& registration : host.ProviderRegistrations()) {
        if (registration.via == veyrahost::HostInterface::Input) {
            return static_cast<const InputCallbacksHead*>(registration.callbacks);
        }
    }
    return nullptr;
}

// The head turns about y only: its yaw from the quaternion's y and w.
double YawDegrees(float y, float w) {
    // A quaternion and its negation are the same turn, so the doubled angle can leave the range.
    // For y = w = -0.7071 it is -270 degrees, which remainder() brings back to 90.
    return std::remainder(2.0 * std::atan2(y, w) * 180.0 / kPi, 360.0);
}

// One row every `frames / kRows` frames: the device's head (vendor
// convention) beside what the plug-in reports for it (host convention).
constexpr uint32_t kRows = 8;

void PrintHeadPoseTable(const PerceptionExports& exports, const InputCallbacksHead* input,
                        uint32_t frames) {
    // The head's coordinate frame is named by two 64-bit halves, fetched once and used for the
    // pose query of each row.
    FrameUid head{};
    sim_head_frame(&head.first, &head.second);
    std::printf("  head pose over %u frames at 60 Hz: device | Veyra_TryGetTaggedPose\n", frames);
    std::printf("    %5s %7s | %7s %7s %7s %8s | %7s %7s %7s %8s\n", "frame", "t (s)", "x", "y",
                "z", "yaw deg", "x", "y", "z", "yaw deg");
    // With 100 frames this is 12, giving rows at 1, 12, 24 and so on to 96. The division rounds
    // down, so there can be more than kRows rows; with 8 frames or fewer each frame gets one.
    const uint32_t every = frames > kRows ? frames / kRows : 1;
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        sim_advance_time(kFrameNanoseconds);
        sim_set_frame(frame);
        // Runs on each frame, printed or not, and after the clock has moved, so that the snapshot
        // belongs to the time the device columns are computed for.
        if (input != nullptr) input->UpdateFrame(kInputHandle, input->userData, 0);
        if (frame % every != 0 && frame != 1) continue;
        float device[7];
        // The seven floats are a quaternion in x, y, z, w order followed by the position, hence
        // indices 4 to 6 for position and 1 and 3 for yaw.
        sim_head_path_transform(sim_time_ns(), device);
        std::printf("    %5u %7.3f | %7.3f %7.3f %7.3f %8.2f |", frame,
                    static_cast<double>(sim_time_ns()) / 1e9, device[4], device[5], device[6],
                    YawDegrees(device[1], device[3]));
        Pose pose{};
        if (exports.tryGetTaggedPose(&head, "xrhost", &pose) == 0) {
            std::printf(" no pose (no snapshot taken)\n");
            continue;
        }
        std::printf(" %7.3f %7.3f %7.3f %8.2f\n", pose.position[0], pose.position[1],
                    pose.position[2], YawDegrees(pose.rotation[1], pose.rotation[3]));
    }
}

}  // namespace

void RunPerceptionDemo(const veyrahost::HostSimulator& host, uint32_t frames) {
    std::printf("perception:\n");
    PerceptionExports exports{};
    if (!FIND_PLUGIN_EXPORT(host, Veyra_RetainPerceptionStack, &exports.retain) ||
        !FIND_PLUGIN_EXPORT(host, Veyra_ReleasePerceptionStack, &exports.release) ||
        !FIND_PLUGIN_EXPORT_AS(host, Veyra_TryGetTaggedPose, &exports.tryGetTaggedPose)) {
        std::printf("  perception exports missing\n");
        return;
    }
    PrintPerceptionState("before any user:");
    // The returned holder has to be kept, as release() takes it back at the end.
    void* holder = exports.retain();
    PrintPerceptionState("Veyra_RetainPerceptionStack:");

    // The engine's part: start the input provider, whose update takes the
    // snapshot of each frame.
    const veyrahost::LifecycleProvider* lifecycle = FindInputLifecycle(host);
    const InputCallbacksHead* input = nullptr;
    bool started = false;
    if (lifecycle != nullptr && lifecycle->Initialize(kInputHandle, lifecycle->userData) == 0) {
        // Looked up after Initialize, so that callbacks registered during that call are found.
        input = FindInputCallbacks(host);
        started = lifecycle->Start(kInputHandle, lifecycle->userData) == 0;
    }
    if (input == nullptr || input->UpdateFrame == nullptr) {
        // Clears a record that has no UpdateFrame as well, so the frame loop needs just one null
        // test.
        input = nullptr;
        std::printf("  input provider registered no callbacks: no snapshots are taken\n");
    }
    PrintPerceptionState(started ? "input provider started:" : "input provider not started:");
    std::printf("  head trackers live: %u\n", sim_head_tracker_count());
    PrintHeadPoseTable(exports, input, frames);

    // Stop precedes release() so that the provider no longer uses perception when the demo lets
    // go. The state printed after each step shows which of the two brought the shutdown.
    if (lifecycle != nullptr) lifecycle->Stop(kInputHandle, lifecycle->userData);
    PrintPerceptionState("input provider stopped:");
    exports.release(holder);
    PrintPerceptionState("Veyra_ReleasePerceptionStack (last user):");
    if (lifecycle != nullptr) lifecycle->Shutdown(kInputHandle, lifecycle->userData);
    std::printf("  snapshots live: %u, head trackers live: %u\n", sim_snapshot_live_count(),
                sim_head_tracker_count());
}
