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
// Whether the whole text is a number as parse_float reads it, optionally
// followed by one "f", the form the defaults are written in ("1.5f", "93",
// "-.5"); "1,5", "fast", "1.5ff" and "" are not.
bool is_number(std::string_view text);

}  // namespace core
