// Image-library builder.
#include "tools/artkit/library.h"

#include <limits>

#include "tools/artkit/png.h"

namespace artkit {

// Letters and digits may start a word, so "64c" passes. "Logo" fails on the upper case, "-a" fails
// at the front, and "a--b" fails because the second joint follows a joint.
bool is_image_name(std::string_view name) {
    const auto joint = [](char c) { return c == '-' || c == '_'; };
    if (name.empty() || joint(name.front()) || joint(name.back())) return false;
    char previous = 0;
    for (char c : name) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!word && !(joint(c) && !joint(previous))) return false;
        previous = c;
    }
    return true;
}

core::Status LibraryBuilder::add(std::string_view name, const Canvas& image, std::uint8_t key,
                                 gfx2d::ImageStorage storage) {
    const std::string which = "library: image \"" + std::string(name) + "\"";
    // The checks run in this order, and only a name that passes them all is added.
    if (!is_image_name(name)) return core::Error{which + ": names are lower-case words joined by hyphens or underscores"};
    for (const Entry& entry : m_images) {
        if (entry.name == name) return core::Error{which + " is added twice"};
    }
    // Grid never has negative sizes, so only the upper bound is checked.
    constexpr int kMaxSide = std::numeric_limits<std::uint16_t>::max();
    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        return core::Error{which + ": " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                           " does not fit 16-bit sizes"};
    }
    m_images.push_back({std::string(name), image, key, storage});
    return core::success();
}

core::Result<std::vector<std::uint8_t>> LibraryBuilder::bytes() const {
    std::vector<gfx2d::ImageSource> sources;
    sources.reserve(m_images.size());
    for (const Entry& entry : m_images) {
        // The casts cannot wrap because add refused larger sides.
        sources.push_back({entry.name, static_cast<std::uint16_t>(entry.pixels.width()),
                           static_cast<std::uint16_t>(entry.pixels.height()), entry.key, entry.storage,
                           entry.pixels.cells()});
    }
    return gfx2d::write_image_library(sources, m_palette);
}

core::Status LibraryBuilder::write(const std::string& path) const {
    auto file = bytes();
    if (!file) return core::Error{path + ": " + file.error()};
    return write_file(path, file.value());
}

// Builds the file bytes and loads them back, so the sheet shows what the ".zil" holds rather than
// the canvases in memory.
core::Status LibraryBuilder::write_contact_sheet(const std::string& png_path, int scale) const {
    auto file = bytes();
    if (!file) return core::Error{png_path + ": " + file.error()};
    auto library = gfx2d::ImageLibrary::load(file.value(), png_path);
    if (!library) return core::Error{library.error()};
    return write_png(png_path, contact_sheet(library.value(), scale));
}

core::Status write_palette(const std::string& path, const gfx2d::PaletteData& palette) {
    auto file = gfx2d::write_palette_file(palette);
    if (!file) return core::Error{path + ": " + file.error()};
    return write_file(path, file.value());
}

}  // namespace artkit
