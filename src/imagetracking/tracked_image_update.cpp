// UpdateTrackedImage: one activated image's tracking state and pose, read
// from the vendor tracker and the current snapshot; and the lines its
// failures log, written once the snapshot lock is let go.
//
// Threads: the change-list thread only (see image_tracking_provider.h).
#include <bit>
#include <cmath>
#include <memory>

#include "core/host.h"
#include "imagetracking/image_tracking_provider.h"
#include "perception/perception_stack.h"
#include "perception/pose_query.h"

namespace veyra::imagetracking {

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

// v - v is 0 for every finite v and NaN for an infinity or a NaN, and a NaN
// carries through the sum: one compare checks all seven values.
bool Finite(const Pose& pose) {
    float sum = 0.0f;
    for (float value : pose.position) sum += value - value;
    for (float value : pose.rotation) sum += value - value;
    return sum == 0.0f;
}

}  // namespace

bool ImageTrackingProvider::UpdateTrackedImage(TrackedImage& image,
                                               std::shared_ptr<perception::PerceptionStack>& stack,
                                               perception::SnapshotPoseLookup& poses,
                                               ImageUpdateFailure& failure) {
    const PlatformHandle tracker = TrackerHandle();
    const PlatformHandle target = image.trackableId.first;
    failure.kind = ImageUpdateFailure::kNone;
    image.trackingState = kImageNotTracked;
    ImageTargetResult result{};
    if (Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetResult(tracker, target, &result);
        }) != kPlatformOk) {
        failure.kind = ImageUpdateFailure::kStatus;
        return false;
    }
    if (result.status == kTargetStatusTracked) {
        image.trackingState = kImageTracked;
    } else if (result.status == kTargetStatusLimited) {
        image.trackingState = kImageLimited;
    } else {
        return false;
    }
    ImageTargetStaticData data{};
    if (Vendor([&](const platform::ImageTrackerApi& api) {
            return api.MLImageTrackerGetTargetStaticData(tracker, target, &data);
        }) != kPlatformOk) {
        failure.kind = ImageUpdateFailure::kStaticData;
        image.trackingState = kImageNotTracked;
        return false;
    }
    // One stack reference serves the whole AcquireChanges; a pose that is
    // not finite counts as none.
    if (!stack) stack = perception::AcquirePerceptionStack();
    Pose pose;  // written only when the look-up succeeds
    PlatformResult lookupFailure = kPlatformOk;
    if (!poses.TryGet(data.frame, &pose, &lookupFailure) || !Finite(pose)) {
        failure.kind = ImageUpdateFailure::kPose;
        failure.lookupResult = lookupFailure;
        failure.frame = data.frame;
        image.trackingState = kImageNotTracked;
        return false;
    }
    MultiplyRight(pose.rotation, kRotationFix);
    image.pose = pose;
    return true;
}

void ImageTrackingProvider::LogUpdateFailure(const TrackedImage& image,
                                             const ImageUpdateFailure& failure) {
    const Guid128 source = Guid128::FromBytes(image.sourceImageGuid);
    switch (failure.kind) {
        case ImageUpdateFailure::kStatus:
            Log(kLogError,
                "ImageTrackingProvider::UpdateTrackedImage(): Tracking status of image with "
                "sourceImageGuid { %lx%lx } failed due to internal device error.  See above for "
                "more details.\n",
                LogHalf(source.first), LogHalf(source.second));
            break;
        case ImageUpdateFailure::kStaticData:
            Log(kLogError,
                "ImageTrackingProvider::UpdateTrackedImage(): Unable to get coordinate frame "
                "unique identifier for image with sourceImageGuid { %lx%lx } due to internal "
                "device error.  See above for more details.\n",
                LogHalf(source.first), LogHalf(source.second));
            break;
        case ImageUpdateFailure::kPose:
            if (failure.lookupResult != kPlatformOk) {
                perception::LogPoseLookupFailure(failure.lookupResult, "ImageTrackingProvider",
                                                 &failure.frame);
            }
            Log(kLogError,
                "ImageTrackingProvider::UpdateTrackedImage(): Unable to get pose for image with "
                "sourceImageGuid { %lx%lx } with coordinate frame unique identifier { %lx%lx } due "
                "to internal device error.  See above for more details.\n",
                LogHalf(source.first), LogHalf(source.second), LogHalf(failure.frame.first),
                LogHalf(failure.frame.second));
            break;
        default: break;
    }
}

}  // namespace veyra::imagetracking
