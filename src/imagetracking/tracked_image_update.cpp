// UpdateTrackedImage: one activated image's tracking state and pose, read
// from the vendor tracker and the current snapshot.
//
// Threads: the change-list thread only (see image_tracking_provider.h).
#include <bit>
#include <cmath>
#include <memory>

#include "core/host.h"
#include "imagetracking/image_tracking_provider.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"

namespace {

// Multiplied on the right of every image rotation.
constexpr float kRotationFix[4] = {
    std::bit_cast<float>(0x3f3244edu), std::bit_cast<float>(0xbdfb782cu),
    std::bit_cast<float>(0xbdfb782cu), std::bit_cast<float>(0xbf3244edu)};

// Hamilton product a ⊗ b, quaternions as (x, y, z, w).
void MultiplyRight(float a[4], const float b[4]) {
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    a[0] = x;
    a[1] = y;
    a[2] = z;
    a[3] = w;
}

bool Finite(const Pose& pose) {
    for (float value : pose.position) {
        if (!std::isfinite(value)) return false;
    }
    for (float value : pose.rotation) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

unsigned long Half(uint64_t value) { return static_cast<unsigned long>(value); }

}  // namespace

bool ImageTrackingProvider::UpdateTrackedImage(TrackedImage& image,
                                               std::shared_ptr<PerceptionStack>& stack) {
    const PlatformHandle tracker = TrackerHandle();
    const PlatformHandle target = image.trackableId.first;
    const Guid128 source = Guid128::FromBytes(image.sourceImageGuid);
    // 1.
    image.trackingState = kImageNotTracked;
    ImageTargetResult result{};
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetResult(tracker, target, &result);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Tracking status of image with "
            "sourceImageGuid { %lx%lx } failed due to internal device error.  See above for more "
            "details.\n",
            Half(source.first), Half(source.second));
        return false;
    }
    // 2.
    if (result.status == kTargetStatusTracked) {
        image.trackingState = kImageTracked;
    } else if (result.status == kTargetStatusLimited) {
        image.trackingState = kImageLimited;
    } else {
        return false;
    }
    // 3.
    ImageTargetStaticData data{};
    if (Vendor([&](const ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetStaticData(tracker, target, &data);
        }) != kPlatformOk) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Unable to get coordinate frame unique "
            "identifier for image with sourceImageGuid { %lx%lx } due to internal device error.  "
            "See above for more details.\n",
            Half(source.first), Half(source.second));
        image.trackingState = kImageNotTracked;
        return false;
    }
    // 4. One stack reference serves the whole AcquireChanges; a pose that is
    // not finite counts as none.
    if (!stack) stack = AcquirePerceptionStack();
    Pose pose = image.pose;
    if (!TryGetPose(stack, "ImageTrackingProvider", &data.frame, &pose) || !Finite(pose)) {
        Log(kLogError,
            "ImageTrackingProvider::UpdateTrackedImage(): Unable to get pose for image with "
            "sourceImageGuid { %lx%lx } with coordinate frame unique identifier { %lx%lx } due "
            "to internal device error.  See above for more details.\n",
            Half(source.first), Half(source.second), Half(data.frame.first),
            Half(data.frame.second));
        image.trackingState = kImageNotTracked;
        return false;
    }
    // 5.
    MultiplyRight(pose.rotation, kRotationFix);
    image.pose = pose;
    return true;
}
