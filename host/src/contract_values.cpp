/*
 * Examines values that cross the boundary and words the first problem found as text. The checks
 * build on one another: VectorProblem rules out NaN and infinity before RotationProblem measures a
 * length or ProjectionProblem computes a determinant, and PoseProblem applies the first two to a
 * position and its rotation. MeshProblem settles format, pointers and counts before it reads an
 * index.
 */
#include "contract_values.h"

#include <cmath>

#include "host_state.h"

namespace veyrahost::detail {

namespace {

// Determinant of a 4x4 matrix (column-major; the order does not change it),
// by cofactor expansion in double.
double Determinant(const float m[16]) {
    // Row 1, column 2 is m[9]. Widening to double here keeps the products below from being rounded
    // to float.
    auto at = [&](int row, int column) { return double{m[column * 4 + row]}; };
    auto minor3 = [&](int skipRow, int skipColumn) {
        double a[3][3];
        for (int r = 0, i = 0; r < 4; ++r) {
            if (r == skipRow) continue;
            // Packs the nine entries left into `a`: j restarts with each kept row, i advances only
            // after one. Without row 0 and column 1, the first row of `a` holds columns 0, 2 and 3
            // of row 1.
            for (int c = 0, j = 0; c < 4; ++c) {
                if (c == skipColumn) continue;
                a[i][j++] = at(r, c);
            }
            ++i;
        }
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double determinant = 0;
    for (int c = 0; c < 4; ++c) {
        determinant += (c % 2 == 0 ? 1 : -1) * at(0, c) * minor3(0, c);
    }
    return determinant;
}

}  // namespace

std::string VectorProblem(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return Format("component %d is %g", i, values[i]);
    }
    return {};
}

std::string RotationProblem(const float rotation[4], bool allowUnset) {
    std::string problem = VectorProblem(rotation, 4);
    if (!problem.empty()) return "rotation " + problem;
    double squared = 0;
    for (int i = 0; i < 4; ++i) squared += double{rotation[i]} * rotation[i];
    // The comparison is exact: only four zeros pass as unset, while a tiny nonzero quaternion goes
    // on to the length test and fails it.
    if (allowUnset && squared == 0) return {};
    const double length = std::sqrt(squared);
    if (std::fabs(length - 1.0) <= kRotationLengthTolerance) return {};
    return Format("rotation (%g, %g, %g, %g) has length %g, not 1", rotation[0], rotation[1],
                  rotation[2], rotation[3], length);
}

std::string PoseProblem(const Pose& pose, bool allowUnset) {
    std::string problem = VectorProblem(pose.position, 3);
    if (!problem.empty()) return "position " + problem;
    return RotationProblem(pose.rotation, allowUnset);
}

std::string ProjectionProblem(const HostProjection& projection) {
    if (projection.kind != 1) return Format("projection kind %u is unknown", projection.kind);
    std::string problem = VectorProblem(projection.matrix, 16);
    if (!problem.empty()) return "projection matrix " + problem;
    // Numerically singular: float entries cannot tell a determinant this
    // small, against the matrix's own scale, from zero.
    double scale = 0;
    for (float value : projection.matrix) scale = std::fmax(scale, std::fabs(double{value}));
    const double determinant = Determinant(projection.matrix);
    // A 4x4 determinant grows with the fourth power of its entries, so the limit does too. Twice
    // the identity has scale 2 and determinant 16 against a limit of 1.6e-11; a matrix of zeros is
    // refused.
    if (scale > 0 && std::fabs(determinant) > 1e-12 * std::pow(scale, 4)) return {};
    return Format("projection matrix is singular (determinant %g)", determinant);
}

std::string MeshProblem(const MeshDescriptor& mesh) {
    const auto vertices = static_cast<unsigned long long>(mesh.vertexCount);
    const auto indices = static_cast<unsigned long long>(mesh.indexCount);
    if (mesh.indexFormat != kIndexFormat16Bit) {
        return Format("index format %u is unknown (16-bit indices are 0)", mesh.indexFormat);
    }
    if (mesh.topology != kMeshTopologyTriangles && mesh.topology != kMeshTopologyPoints) {
        return Format("topology %u is unknown", mesh.topology);
    }
    if (mesh.vertexCount != 0 && mesh.vertices == nullptr) {
        return Format("%llu vertices but no vertex array", vertices);
    }
    if (mesh.indexCount != 0 && mesh.indices == nullptr) {
        return Format("%llu indices but no index array", indices);
    }
    if (mesh.topology == kMeshTopologyTriangles && mesh.indexCount % 3 != 0) {
        return Format("%llu indices make no whole number of triangles", indices);
    }
    if (mesh.topology == kMeshTopologyPoints && mesh.indexCount != mesh.vertexCount) {
        return Format("a point cloud of %llu vertices with %llu indices", vertices, indices);
    }
    // The checks above make this loop possible: the array is not null and holds 16-bit indices.
    // With 4 vertices, index 3 passes and 4 is reported. An empty mesh skips the loop and holds.
    for (uint64_t i = 0; i < mesh.indexCount; ++i) {
        if (mesh.indices[i] >= mesh.vertexCount) {
            return Format("index %llu is %u, past the %llu vertices",
                          static_cast<unsigned long long>(i), mesh.indices[i], vertices);
        }
    }
    return {};
}

}  // namespace veyrahost::detail
