// The value rules of the contract: poses, projections and mesh descriptors.
// Each returns what is wrong with the value, or an empty string when it
// holds (no allocation then).
//
// Threads: pure functions.
#pragma once

#include <string>

#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/meshing_records.h"

namespace veyrahost::detail {

// How far a rotation quaternion's length may be from 1. A unit quaternion
// that went through float arithmetic (a conversion, a few products, a
// normalisation) stays within about 1e-6 of length 1; one that was scaled,
// summed without normalising or half written is off by far more than 1e-3,
// and within 1e-3 the rotation it stands for is distorted by under 0.2 %.
inline constexpr float kRotationLengthTolerance = 1e-3f;

std::string VectorProblem(const float* values, int count);  // every component finite
// `allowUnset`: an all-zero quaternion passes as "no rotation". A device
// feature holds all zeros until it is first written, so writing zeros
// leaves it as unset; the input provider does so for the bones whose key
// points the device does not see (the hand's key point mask says which).
// What the display hands over is rendered and must be a rotation.
std::string RotationProblem(const float rotation[4], bool allowUnset);
std::string PoseProblem(const Pose& pose, bool allowUnset);
// Kind 1 (a full matrix) is the only kind the host knows; the matrix must be
// finite and invertible.
std::string ProjectionProblem(const HostProjection& projection);
// Counts and arrays agree, and every index points at a vertex.
std::string MeshProblem(const MeshDescriptor& mesh);

}  // namespace veyrahost::detail
