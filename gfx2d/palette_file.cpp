// Raw palette files: reader and writer.
#include "gfx2d/palette_file.h"

#include <algorithm>

namespace gfx2d {

namespace {
// Indexed by byte offset modulo 3, matching the red, green, blue order of each triple.
const char* const kChannelNames[] = {"red", "green", "blue"};
}  // namespace

std::optional<std::string> palette_fault(std::span<const std::uint8_t, kPaletteBytes> palette) {
    const auto bad = std::find_if(palette.begin(), palette.end(),
                                  [](std::uint8_t v) { return v > kMaxComponent; });
    if (bad == palette.end()) return std::nullopt;
    // Offset 16 holding 64 reports colour 16 / 3 = 5 and channel 16 % 3 = 1, green.
    const auto at = static_cast<std::size_t>(bad - palette.begin());
    return "colour " + std::to_string(at / 3) + " has " + kChannelNames[at % 3] + " " + std::to_string(*bad) +
           ", above " + std::to_string(kMaxComponent);
}

core::Result<PaletteData> read_palette_file(std::span<const std::uint8_t> bytes, std::string_view file_name) {
    const std::string name(file_name);
    // The size is checked before the fixed-extent span below is built, because that span must
    // cover exactly kPaletteBytes.
    if (bytes.size() != kPaletteBytes) {
        return core::Error{name + ": a palette file holds " + std::to_string(kPaletteBytes) + " bytes, not " +
                           std::to_string(bytes.size())};
    }
    const std::span<const std::uint8_t, kPaletteBytes> palette(bytes.data(), kPaletteBytes);
    if (auto fault = palette_fault(palette)) return core::Error{name + ": " + *fault};
    PaletteData result;
    // Copied only after the range check, so a failing file produces no PaletteData at all.
    std::copy(bytes.begin(), bytes.end(), result.begin());
    return result;
}

core::Result<std::vector<std::uint8_t>> write_palette_file(std::span<const std::uint8_t, kPaletteBytes> palette) {
    // There is no file name here, so errors carry the prefix "palette:".
    if (auto fault = palette_fault(palette)) return core::Error{"palette: " + *fault};
    return std::vector<std::uint8_t>(palette.begin(), palette.end());
}

}  // namespace gfx2d
