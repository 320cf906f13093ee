// The demo's two pixel fonts, designed in source: "fntupper.zuf" for the
// credits headings (a clean face and glitched looks of it, one per map) and
// "fntlower.zuf" for names and greetings. Generators take from here the
// design of each font, the helper that puts a font's glyph sheet into a
// scene's library, and the palette entries the sheets are drawn in.
//
// Palette entries (fixed indices, inside the room palette's free block, so
// the Credits library can add them to the room layout as they are and the
// Twister library places them at the same indices):
//
//   240        plate: the dark plate behind every glyph, and the sheet's
//              pixel (0, 0); opaque text shows it as a band, keyed text
//              (the greetings) leaves it out
//   241        shadow: one pixel down and right of the ink, darker than the
//              plate so letters stand off it and off the stars
//   242 - 244  heading cyan, dark to light: bottom, middle, top of a letter
//   245 - 247  glitch magenta, dark to light: slices of the decaying signal
//   248        ghost cyan: the echo the signal leaves beside a letter
//   249 - 251  name amber, dark to light: bottom, middle, top of a letter
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.h"            // core::Result, core::Status
#include "gfx2d/palette_file.h"     // gfx2d::PaletteData
#include "tools/artkit/font.h"      // artkit::FontDesign
#include "tools/artkit/library.h"   // artkit::LibraryBuilder
#include "tools/artkit/palette.h"   // artkit::PaletteBuilder

namespace fonts {

enum class Face { Upper, Lower };

inline constexpr std::uint8_t kPlate = 240;
inline constexpr std::uint8_t kShadow = 241;
inline constexpr std::uint8_t kHeadingFirst = 242;  // 3 steps
inline constexpr std::uint8_t kGlitchFirst = 245;   // 3 steps
inline constexpr std::uint8_t kGhost = 248;
inline constexpr std::uint8_t kNameFirst = 249;     // 3 steps
inline constexpr int kRampSteps = 3;
inline constexpr int kColourCount = 12;             // 240 .. 251

// The upper font's maps: map 0 is the clean letter, the last the most
// glitched; the typing animation steps a new character down to map 0.
inline constexpr int kUpperMaps = 4;

// What each font must give a glyph in every map.
inline constexpr std::string_view kUpperCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;!?-'\"/()+";
inline constexpr std::string_view kLowerCharacters = " abcdefghijklmnopqrstuvwxyz0123456789!?#.,-_'";

// Pack file and sheet names.
std::string_view file_name(Face face);   // "fntupper.zuf", "fntlower.zuf"
std::string_view sheet_name(Face face);  // "font-upper", "font-lower"

// The font's glyph sheet and maps.
core::Result<artkit::FontDesign> design(Face face);

// Appends the font's glyph sheet to a scene's library: plain storage, named
// sheet_name(face), keyed by the plate.
core::Status add_sheet(artkit::LibraryBuilder& library, Face face);

// The font colours at their indices, for a scene that builds its palette
// with a PaletteBuilder (fails when another ramp already holds them)...
core::Status place_colours(artkit::PaletteBuilder& palette);
// ...or that has its palette as data already (the room layout).
void write_colours(gfx2d::PaletteData& palette);

}  // namespace fonts
