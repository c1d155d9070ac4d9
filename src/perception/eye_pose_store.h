// The centre-eye and eye poses that the display stores each frame.
//
// Threads: written on the host's graphics thread (SetEyePoses), read on the
// input thread and by the display; one small mutex makes each write and each
// read of the three poses whole, so no reader sees a half-written frame.
// Every pose is the identity until the first Store.
#pragma once

#include <mutex>

#include "perception/pose_math.h"

namespace veyra::perception {

struct EyePoses {
    Pose center = kIdentityPose;
    Pose eye0 = kIdentityPose;
    Pose eye1 = kIdentityPose;
};

class EyePoseStore {
public:
    // Stores both eyes and the centre eye derived from them.
    void Store(const Pose& eye0, const Pose& eye1);
    EyePoses Load() const;

private:
    mutable std::mutex m_Mutex;
    EyePoses m_Poses;  // guarded by m_Mutex
};

}  // namespace veyra::perception
