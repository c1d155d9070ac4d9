/*
 * Derives the centre eye before taking the mutex, so the lock covers just one copy of the three
 * poses each way.
 */
#include "perception/eye_pose_store.h"

namespace veyra::perception {

void EyePoseStore::Store(const Pose& eye0, const Pose& eye1) {
    const EyePoses poses{CenterEyePose(eye0, eye1), eye0, eye1};
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Poses = poses;
}

EyePoses EyePoseStore::Load() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Poses;
}

}  // namespace veyra::perception
