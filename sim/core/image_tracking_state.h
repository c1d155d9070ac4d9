// The simulated image tracker's state: trackers with their settings, and
// targets with their settings, pixels' hash, coordinate frame and scripted
// statuses (image_tracking_control.h tells the behaviour).
//
// Threads: every access holds the device mutex (sim::DeviceLock).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device.h"
#include "vendor_records.h"

namespace sim {

inline constexpr uint64_t kImageTargetFrameTag = 0x494D475441524754ull;  // "IMGTARGT"

struct StatusStep {
    uint64_t from;
    uint32_t status;
};

struct SimTarget {
    uint64_t tracker = 0;
    std::string name;
    float longerSide = 0.0f;
    uint8_t stationary = 0;
    uint8_t enabled = 0;
    uint32_t width = 0, height = 0, format = 0;
    uint64_t pixelHash = 0;
    uint32_t settingsUpdates = 0;
    FrameUid frame{};
    FrameUid reportedFrame{};
    std::vector<StatusStep> statuses;  // sorted by start time
};

struct ImageTracking {
    std::map<uint64_t, ImageTrackerSettings> trackers;
    uint64_t lastTracker = 0;
    std::map<uint64_t, SimTarget> targets;
    uint64_t lastTarget = 0;
    uint32_t targetsAdded = 0;
    uint32_t fault = 0;
};

ImageTracking& ImageTrackingState(const DeviceLock& lock);

// The status a target reports at `nanoseconds`.
uint32_t TargetStatus(const ImageTracking& state, const SimTarget& target, uint64_t nanoseconds);

uint64_t PixelHash(const void* pixels, uint32_t width, uint32_t height);

}  // namespace sim
