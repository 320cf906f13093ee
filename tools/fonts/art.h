// The two faces as drawn: glyph blocks in one text each (see the files
// beside this one for the letter boxes), read by the font builder.
#pragma once

#include <string_view>

namespace fonts {

inline constexpr int kUpperArtRows = 12;  // letter box of the heading face
inline constexpr int kLowerArtRows = 10;  // letter box of the name face

std::string_view upper_art();
std::string_view lower_art();

}  // namespace fonts
