// Frames of a capture, laid out on a grey sheet.
#include "tools/contact_strip/strip.h"

#include <algorithm>
#include <string>

namespace contact_strip {

// Checks every frame before drawing. Each frame must have exactly width times height indices, and
// each index must be below its palette's entry count. This keeps the copy loop in range. Error
// messages count frames from 1.
core::Result<RgbPicture> compose(std::span<const io::IndexedPicture> frames, int columns) {
    if (frames.empty()) return core::Error{"no frames to lay out"};
    if (columns < 1) return core::Error{"the column count must be at least 1"};
    const int fw = frames[0].width, fh = frames[0].height;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& indices = frames[i].indices;
        const std::size_t entries = frames[i].palette_rgb8.size() / 3;
        const int w = frames[i].width, h = frames[i].height;
        if (w <= 0 || h <= 0 || indices.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) ||
            std::any_of(indices.begin(), indices.end(), [&](std::uint8_t index) { return index >= entries; })) {
            return core::Error{"frame " + std::to_string(i + 1) + " has pixels that do not match its size or palette"};
        }
        if (frames[i].width != fw || frames[i].height != fh) {
            return core::Error{"frame " + std::to_string(i + 1) + " is " + std::to_string(frames[i].width) + " x " +
                               std::to_string(frames[i].height) + ", the first " + std::to_string(fw) + " x " +
                               std::to_string(fh)};
        }
    }
    const int count = static_cast<int>(frames.size());
    // With 5 frames and 3 columns, across is 3 and down is 2. With 5 frames and 8 columns, across
    // is 5 and down is 1, so a narrow set is not padded out.
    const int across = std::min(columns, count);
    const int down = (count + columns - 1) / columns;
    RgbPicture sheet;
    sheet.width = kGap + across * (fw + kGap);
    sheet.height = kGap + down * (fh + kGap);
    // Every byte starts as kGapGrey, so any area no frame covers, including the empty end of a
    // short last row, stays grey.
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 3, kGapGrey);
    for (int n = 0; n < count; ++n) {
        const io::IndexedPicture& frame = frames[static_cast<std::size_t>(n)];
        // Frame n goes to column n % columns and row n / columns. For example, frame 4 with 3
        // columns lands at column 1 of row 1.
        const int left = kGap + (n % columns) * (fw + kGap);
        const int top = kGap + (n / columns) * (fh + kGap);
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                // Each palette entry takes three bytes, r, g and b, so index i starts at byte i *
                // 3.
                const std::size_t entry = frame.indices[static_cast<std::size_t>(y * fw + x)] * 3u;
                const std::size_t at = (static_cast<std::size_t>(top + y) * sheet.width + left + x) * 3;
                for (int c = 0; c < 3; ++c) sheet.rgb[at + c] = frame.palette_rgb8[entry + c];
            }
        }
    }
    return sheet;
}

}  // namespace contact_strip
