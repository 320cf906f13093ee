// What the standard libraries the demo builds with do not all offer: GCC's
// (native) has everything used here; emscripten's libc++ 13 (the web build)
// has no std::bit_cast, no std::ranges::copy and no float std::from_chars.
// Both builds use these instead, so the code that runs in the browser is the
// code the native tests check.
#pragma once

#include <algorithm>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace core {

// std::bit_cast: the bits of `from` read as a To of the same size.
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast between types of different sizes");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

// std::ranges::copy(range, out): every element of the range to out; returns
// the end of what was written.
template <typename Range, typename Out>
Out copy_all(const Range& range, Out out) {
    return std::copy(std::begin(range), std::end(range), out);
}

struct FromCharsResult {
    const char* ptr = nullptr;
    std::errc ec{};
};

// std::from_chars for a float in the general (decimal) format, with its
// contract: no leading blanks or '+', a '-' sign, digits with an optional
// point, an optional exponent that counts only when digits follow it, or
// "inf", "infinity", "nan" in any case; `ptr` ends the number. Rounded to nearest. No number: std::errc::invalid_argument
// and ptr = first. A value too large for a float, or a non-zero one that
// would read as zero: std::errc::result_out_of_range. `value` changes only
// on success.
FromCharsResult from_chars(const char* first, const char* last, float& value);

}  // namespace core
