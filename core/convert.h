// The process's float-to-integer conversion mode and the one helper every
// conversion of a float to an integer goes through.
//
// The demo's arithmetic was tuned against a floating-point unit whose
// rounding mode changes over a run: start-up converts to nearest, the maths
// tables switch to truncation, every 3D frame runs rounding up and its end
// restores nearest. Pixel positions, fade steps and timers depend on which
// mode is in force, so the mode is process state held here, and to_int()
// reads it. Arithmetic itself always rounds to nearest; only conversions
// follow the mode.
//
// Like the hardware conversion, NaN, infinities and values outside the int
// range give INT_MIN, so every input has a defined result.
#pragma once

#include <climits>
#include <cmath>

namespace core {

enum class ConversionMode {
    Nearest,     // ties to even
    TowardZero,  // truncation
    Upward,      // toward +infinity
};

void set_conversion_mode(ConversionMode mode);
ConversionMode conversion_mode();

namespace detail {
extern ConversionMode g_conversion_mode;

inline int checked(double rounded) {
    // The comparison is false for NaN, so NaN falls through to INT_MIN.
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0) return static_cast<int>(rounded);
    return INT_MIN;
}
}  // namespace detail

// Conversions with a fixed mode, for code whose mode is part of its contract.
inline int to_int_nearest(double x) { return detail::checked(std::nearbyint(x)); }
inline int to_int_toward_zero(double x) { return detail::checked(std::trunc(x)); }
inline int to_int_upward(double x) { return detail::checked(std::ceil(x)); }

// Conversion in the mode currently in force.
inline int to_int(double x) {
    switch (detail::g_conversion_mode) {
        case ConversionMode::TowardZero: return to_int_toward_zero(x);
        case ConversionMode::Upward: return to_int_upward(x);
        case ConversionMode::Nearest: break;
    }
    return to_int_nearest(x);
}

// A tuning value a user may set to anything (3e38, -1e30, nan) as an int
// inside lo .. hi, for arithmetic that must not overflow: in the mode in
// force for values inside the range (the same result as to_int), hi above
// it, lo below it and for NaN.
inline int to_int_clamped(double x, int lo, int hi) {
    if (!(x >= lo)) return lo;
    if (x > hi) return hi;
    return to_int(x);
}

}  // namespace core
