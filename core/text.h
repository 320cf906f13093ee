// Small text helpers shared by the console, the pack and the sequencer.
#pragma once

#include <string_view>

namespace core {

// ASCII case folding: A-Z compare as a-z, every other byte as itself.
bool equals_ignore_case(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, with ASCII case folding.
int compare_ignore_case(std::string_view a, std::string_view b);

// The leading decimal number of the text, stopping at the first character
// that does not belong to it ("1.5f" gives 1.5, text without a number 0).
float parse_float(std::string_view text);
// The leading decimal integer of the text, 0 when there is none.
int parse_int(std::string_view text);

}  // namespace core
