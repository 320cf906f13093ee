// The float reading of core::from_chars, over strtof: the C library's
// correctly rounded conversion, given exactly the characters that form the
// number. The program never changes its locale, so the point is '.'.
#include "core/compat.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_digits(const char* at, const char* last, bool& nonzero) {
    for (; at < last && is_digit(*at); ++at) nonzero = nonzero || *at != '0';
    return at;
}

// Whether the text at `at` begins with `word`, in any letter case.
bool starts_with_word(const char* at, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - at) < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = at[i] >= 'A' && at[i] <= 'Z' ? static_cast<char>(at[i] - 'A' + 'a') : at[i];
        if (c != word[i]) return false;
    }
    return true;
}

// "inf", "infinity" or "nan", "nan(chars)" at `at`, as the standard reads
// them; nullptr when the text is none of these.
const char* special_value(const char* at, const char* last, bool negative, float& value) {
    if (starts_with_word(at, last, "inf")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return at + (starts_with_word(at, last, "infinity") ? 8 : 3);
    }
    if (!starts_with_word(at, last, "nan")) return nullptr;
    value = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
    const char* end = at + 3;
    if (end < last && *end == '(') {
        const char* close = end + 1;
        while (close < last && (is_digit(*close) || *close == '_' || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z'))) {
            ++close;
        }
        if (close < last && *close == ')') end = close + 1;
    }
    return end;
}

}  // namespace

FromCharsResult from_chars(const char* first, const char* last, float& value) {
    const char* at = first;
    const bool negative = at < last && *at == '-';
    if (negative) ++at;
    if (const char* end = special_value(at, last, negative, value)) return {end, std::errc{}};
    bool nonzero = false;
    const char* const digits = at;
    at = skip_digits(at, last, nonzero);
    bool any_digit = at != digits;
    if (at < last && *at == '.') {
        const char* const fraction = at + 1;
        const char* const end = skip_digits(fraction, last, nonzero);
        if (any_digit || end != fraction) {
            any_digit = true;
            at = end;
        }
    }
    if (!any_digit) return {first, std::errc::invalid_argument};
    if (at < last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent < last && (*exponent == '+' || *exponent == '-')) ++exponent;
        bool unused = false;
        const char* const end = skip_digits(exponent, last, unused);
        if (end != exponent) at = end;
    }

    const std::string number(first, at);
    const float parsed = std::strtof(number.c_str(), nullptr);
    if (std::isinf(parsed) || (parsed == 0.0f && nonzero)) return {at, std::errc::result_out_of_range};
    value = parsed;
    return {at, std::errc{}};
}

}  // namespace core
