// Case folding and lenient number parsing for console text.
#include "core/text.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/compat.h"

namespace core {
namespace {
// Only A-Z fold; bytes 0x80 and above pass unchanged, whatever the locale.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equals_ignore_case(std::string_view a, std::string_view b) {
    // Texts of different lengths are never equal, so no character is compared.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

int compare_ignore_case(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so bytes 0x80 and above sort after ASCII; "ab" against "ABC"
        // matches two letters, then the shorter text comes first and gives -1.
        const auto ca = static_cast<unsigned char>(fold(a[i]));
        const auto cb = static_cast<unsigned char>(fold(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

struct LeadingNumber {
    float value = 0.0f;
    std::size_t length = 0;  // characters read, 0 when there is no number
};

LeadingNumber read_number(std::string_view text) {
    // Decimal only: hexadecimal, "inf" and "nan" read as text without a
    // number, like any other word.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    // One sign only: "--5" leaves "-5", which starts with neither a digit nor '.', so it has no
    // number.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::string_view number = text.substr(at);
    // A blank between sign and digits, as in "- 5", also gives no number.
    if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.')) return {};
    // Without this check "0x10" would read as 0 of length 1 instead of as a word.
    if (number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) return {};
    float value = 0.0f;
    const auto read = core::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large for a float is still read to its end.
    if (read.ec != std::errc{} && read.ec != std::errc::result_out_of_range) return {};
    // The length counts from the text's start, blanks and sign included: "  -1.5f" gives -1.5 and
    // length 6.
    return {negative ? -value : value, static_cast<std::size_t>(read.ptr - text.data())};
}

}  // namespace

float parse_float(std::string_view text) { return read_number(text).value; }

bool is_number(std::string_view text) {
    const LeadingNumber number = read_number(text);
    if (number.length == 0) return false;
    const std::string_view rest = text.substr(number.length);
    // Leading blanks are allowed since read_number skips them; " 93" is a number, "1.5ff" leaves
    // "ff" and is not.
    return rest.empty() || rest == "f" || rest == "F";
}

int parse_int(std::string_view text) {
    // strtol needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    // Clamps where long is wider than int: "3000000000" gives 2147483647.
    if (value > 2147483647L) return 2147483647;
    if (value < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace core
