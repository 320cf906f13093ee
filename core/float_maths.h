// Float arithmetic that gives the same bits on every platform the demo
// builds for, whatever its C library and floating-point environment.
//
// - Float sine and cosine: C libraries' float sines differ from one another
//   in the last place for about one argument in a hundred, while their
//   double sines agree far below a float's step. So the float result is
//   the double one rounded once to the nearest float.
// - Rounding toward zero: the maths tables were tuned on a unit that
//   truncated every result. Changing the environment's rounding mode does
//   nothing on some targets (WebAssembly), so the truncation is done in
//   software: the exact result in double, then narrowed toward zero.
#pragma once

#include <cmath>

namespace core {

inline float sine(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
inline float cosine(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }

// The float nearest to x on the side of zero: x itself when a float holds
// it. NaN stays NaN; a value beyond the float range becomes the largest
// float of its sign.
inline float narrow_toward_zero(double x) {
    const float nearest = static_cast<float>(x);
    if (std::fabs(static_cast<double>(nearest)) > std::fabs(x)) return std::nextafter(nearest, 0.0f);
    return nearest;
}

// a * b rounded toward zero. The product of two floats has at most 48
// significant bits, so the double product is exact and only the narrowing
// rounds.
inline float multiply_toward_zero(float a, float b) {
    return narrow_toward_zero(static_cast<double>(a) * static_cast<double>(b));
}

}  // namespace core
