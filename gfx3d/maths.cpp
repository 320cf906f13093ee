// Vector and matrix operations, the fast inverse square root and the floor
// that the noise and the effects share.
#include "gfx3d/maths.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/compat.h"
#include "core/float_maths.h"

namespace gfx3d {
namespace {

constexpr std::int32_t kInvSqrtMagic = 0x5F3759DF;
constexpr float kHalf = 0.5f;
constexpr float kThreeHalves = 1.5f;
// The int range as exact floats: values from -2^31 up to, but not including, 2^31 convert without
// overflow, so floor_to_int compares against these two before casting.
constexpr float kIntRangeLow = -2147483648.0f;
constexpr float kIntRangeHigh = 2147483648.0f;
constexpr Vector3 kWorldUp{0.0f, 1.0f, 0.0f};

// Element index of row r, column c.
constexpr std::size_t at(std::size_t row, std::size_t column) {
    // Row-major with four elements per row, e.g. at(3, 2) = 14 is the z translation.
    return row * kMatrixRowStride + column;
}

Vector3 subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

float fast_inv_sqrt(float x) {
    // The float's bits are read as an integer; halving that integer and subtracting it from the
    // constant gives the first estimate.
    const std::int32_t bits = core::bit_cast<std::int32_t>(x);
    const float y = core::bit_cast<float>(kInvSqrtMagic - (bits >> 1));
    // One Newton step, y(1.5 - 0.5 x y^2), refines the estimate; no second step follows.
    return y * (kThreeHalves - (x * kHalf) * y * y);
}

int floor_to_int(float x) {
    // The comparison is false for NaN, so NaN joins the out-of-range values.
    if (!(x >= kIntRangeLow && x < kIntRangeHigh)) return INT_MIN;
    // Truncation rounds toward zero, so a negative non-integer comes out one too high and the test
    // lowers it: -2.5 truncates to -2, which is greater than -2.5, giving -3; 2.5 truncates to 2
    // and stays.
    const int truncated = static_cast<int>(x);
    return static_cast<float>(truncated) > x ? truncated - 1 : truncated;
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void normalise(Vector3& v) {
    // Both factors come from the same estimate, so the scale is fast_inv_sqrt of the squared
    // length, reached through two reciprocals.
    const float length = 1.0f / fast_inv_sqrt(dot(v, v));
    const float scale = 1.0f / length;
    v.x *= scale;
    v.y *= scale;
    v.z *= scale;
}

void identity(Matrix4& m) {
    for (std::size_t row = 0; row < kMatrixRowStride; ++row) {
        // Columns 0 to 2 only, in every row including the translation row, so elements 3, 7, 11
        // and 15 are never written.
        for (std::size_t column = 0; column < kTranslationRow; ++column) {
            m[at(row, column)] = row == column ? 1.0f : 0.0f;
        }
    }
}

void copy(Matrix4& destination, const Matrix4& source) { destination.m = source.m; }

void rotation_translation(Matrix4& m, const Vector3& angles_degrees, const Vector3& translation) {
    const float ax = angles_degrees.x * kDegreesToRadians;
    const float ay = angles_degrees.y * kDegreesToRadians;
    const float az = angles_degrees.z * kDegreesToRadians;
    const float sx = core::sine(ax), cx = core::cosine(ax);
    const float sy = core::sine(ay), cy = core::cosine(ay);
    const float sz = core::sine(az), cz = core::cosine(az);

    m[at(0, 0)] = cy * cz;
    m[at(0, 1)] = -cy * sz;
    m[at(0, 2)] = -sy;
    m[at(1, 0)] = cx * sz - sx * sy * cz;
    m[at(1, 1)] = cx * cz + sx * sy * sz;
    m[at(1, 2)] = -sx * cy;
    m[at(2, 0)] = cx * sy * cz + sx * sz;
    m[at(2, 1)] = sx * cz - cx * sy * sz;
    m[at(2, 2)] = cx * cy;
    // Only columns 0 to 2 of row 3 are set; the rotation rows above leave column 3 untouched as
    // well.
    m[at(kTranslationRow, 0)] = translation.x;
    m[at(kTranslationRow, 1)] = translation.y;
    m[at(kTranslationRow, 2)] = translation.z;
}

Vector3 transform_point(const Matrix4& m, const Vector3& p) {
    Vector3 out;
    // Each output component is the dot product of p with one column's rotation part, plus that
    // column's translation.
    out.x = p.x * m[at(0, 0)] + p.y * m[at(1, 0)] + p.z * m[at(2, 0)] + m[at(kTranslationRow, 0)];
    out.y = p.x * m[at(0, 1)] + p.y * m[at(1, 1)] + p.z * m[at(2, 1)] + m[at(kTranslationRow, 1)];
    out.z = p.x * m[at(0, 2)] + p.y * m[at(1, 2)] + p.z * m[at(2, 2)] + m[at(kTranslationRow, 2)];
    return out;
}

void look_at(Matrix4& m, const Vector3& eye, const Vector3& target) {
    Vector3 forward = subtract(target, eye);
    normalise(forward);
    // The right axis is zero when forward is parallel to world up.
    Vector3 right = cross(kWorldUp, forward);
    normalise(right);
    // Forward and right are each only near unit length, so their cross product is normalised
    // again.
    Vector3 up = cross(forward, right);
    normalise(up);

    // The camera axes are the columns, so p * M takes dot products with them.
    const Vector3 axes[] = {right, up, forward};
    for (std::size_t column = 0; column < 3; ++column) {
        const Vector3& axis = axes[column];
        m[at(0, column)] = axis.x;
        m[at(1, column)] = axis.y;
        m[at(2, column)] = axis.z;
        // With this term the eye itself maps to the origin: dot(eye, axis) - dot(axis, eye) = 0 in
        // each column.
        m[at(kTranslationRow, column)] = -dot(axis, eye);
    }
}

}  // namespace gfx3d
