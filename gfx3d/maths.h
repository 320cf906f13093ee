// Vectors, matrices and the camera look-at that the 3D pipeline, the meshes
// and the effects share.
//
// Points are row vectors multiplied on the left of a matrix (p' = p * M):
// rows 0 to 2 of a Matrix4 are the images of the x, y and z axes and row 3
// is the translation. Elements 3, 7, 11 and 15 are never read; only copy()
// writes them, every other operation leaves them as they were.
#pragma once

#include <array>
#include <cstddef>

namespace gfx3d {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(Vector3) == 12, "model files store positions as three packed floats");

inline constexpr std::size_t kMatrixElements = 16;
inline constexpr std::size_t kMatrixRowStride = 4;
inline constexpr std::size_t kTranslationRow = 3;
// Degrees to radians, as the Euler rotation and the scenes convert angles.
inline constexpr float kDegreesToRadians = 0.017453292f;

struct Matrix4 {
    std::array<float, kMatrixElements> m{};  // row-major: element 4r + c is row r, column c

    float& operator[](std::size_t i) { return m[i]; }
    float operator[](std::size_t i) const { return m[i]; }
};
static_assert(sizeof(Matrix4) == 64);

// 1 / sqrt(x) from the 0x5F3759DF estimate and exactly one refinement step:
// about 0.2 % low at worst (1.0 gives 0.99830). 0 gives a huge finite value
// rather than infinity, so normalising a zero vector leaves it zero.
float fast_inv_sqrt(float x);

// Integer floor of x, the same whatever conversion mode is in force. NaN and
// values outside the int range give INT_MIN, like every other conversion.
int floor_to_int(float x);

float dot(const Vector3& a, const Vector3& b);
Vector3 cross(const Vector3& a, const Vector3& b);

// Scales v to unit length through fast_inv_sqrt (so only to about 0.2 %).
// A zero vector stays zero; there is no guard beyond that.
void normalise(Vector3& v);

// The rotation part becomes the unit matrix and the translation zero.
void identity(Matrix4& m);

// All 64 bytes, the four elements nobody reads included.
void copy(Matrix4& destination, const Matrix4& source);

// M = Rx(ax) * Ry(ay) * Rz(az) with angles in degrees and row 3 = translation:
// a point turns about x first, then about y, then about z, then moves.
void rotation_translation(Matrix4& m, const Vector3& angles_degrees,
                          const Vector3& translation);

// p * M including the translation.
Vector3 transform_point(const Matrix4& m, const Vector3& p);

// World-to-camera matrix for an eye looking at target with world up (0, 1, 0):
// camera x to the right, y up, z along the view. A target straight above or
// below the eye has no guard: the right axis comes out zero and the matrix is
// not a rotation.
void look_at(Matrix4& m, const Vector3& eye, const Vector3& target);

}  // namespace gfx3d
