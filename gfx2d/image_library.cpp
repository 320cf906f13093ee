// Image libraries: checked reader, pixel access and writer.
#include "gfx2d/image_library.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace gfx2d {

namespace {

// Payload layout.
constexpr std::size_t kCountField = 4;
// The writer emits these fields in this order (zero prefix, 16-bit count at 4, table reference at
// 6, palette at 10), and the reader reads the same offsets, so moving one field means changing
// both sides.
constexpr std::size_t kTableField = 6;
constexpr std::size_t kPaletteField = 10;
// The reader never interprets these four bytes, but they are claimed as part of the library
// header, so they still count as used.
constexpr std::size_t kUninterpretedPrefix = 4;

// Image record layout.
constexpr std::size_t kRecordSize = 14;
// A record is 14 bytes: flags, key, u16 width, u16 height, then a name reference at 6 and a pixel
// reference at 10. The writer's record loop must put them in exactly this order.
constexpr std::size_t kRecordFlags = 0;
constexpr std::size_t kRecordKey = 1;
constexpr std::size_t kRecordWidth = 2;
constexpr std::size_t kRecordHeight = 4;
constexpr std::size_t kRecordName = 6;
constexpr std::size_t kRecordPixels = 10;

// Where a walk over a run-length stream stopped.
struct RunWalk {
    std::size_t consumed = 0;  // stream bytes read
    std::size_t covered = 0;   // pixels covered
    bool truncated = false;    // the stream ended before the image did
    // Set when a run is longer than the pixels still uncovered; `covered` then holds the pixels
    // covered before that run.
    bool overrun = false;      // a run went past the last pixel
    std::size_t overrun_length = 0;
};

// Walks the codes of `stream` until `total` pixels are covered, handing each
// run (colour, first pixel, length) to `visit`, which returns false to stop
// early. Never reads outside `stream`.
template <typename Visit>
RunWalk walk_runs(std::span<const std::uint8_t> stream, std::size_t total, Visit visit) {
    RunWalk walk;
    // The loop stops as soon as `total` pixels are covered, so any codes after that point are
    // never read.
    while (walk.covered < total) {
        if (walk.consumed >= stream.size()) {
            walk.truncated = true;
            return walk;
        }
        const std::uint8_t code = stream[walk.consumed];
        std::size_t length = 1;
        std::uint8_t colour = code;
        // A run takes two bytes, so its colour byte must lie inside the stream; a run code as the
        // last byte counts as truncation.
        if (code >= kRunCodeBase) {
            if (walk.consumed + 1 >= stream.size()) {
                walk.truncated = true;
                return walk;
            }
            // 0x80 gives length 0: it uses two bytes, covers nothing and is never passed to
            // `visit`.
            length = code - kRunCodeBase;
            colour = stream[walk.consumed + 1];
        }
        // Comparing against the pixels left avoids overflow in `covered + length`. Example: total
        // 10, covered 8 and code 0x85 gives length 5 > 2, which is an overrun.
        if (length > total - walk.covered) {
            walk.overrun = true;
            walk.overrun_length = length;
            return walk;
        }
        // `consumed` moves only after the overrun check, so it never counts a code that reaches
        // past the image.
        walk.consumed += code >= kRunCodeBase ? 2 : 1;
        // `visit` sees the run before `covered` grows, so `first` is the index of the run's first
        // pixel. Stopping early leaves `consumed` past this run but `covered` before it.
        if (length > 0 && !visit(colour, walk.covered, length)) return walk;
        walk.covered += length;
    }
    return walk;
}

// The width is widened before the multiply: 65535 x 65535 would overflow int but fits std::size_t.
std::size_t pixel_count(const Image& image) { return std::size_t{image.width} * image.height; }

// Why an image may not be called `name`, or nothing. Lookups go by name, so
// an image without one could never be found; a NUL would end it early.
std::optional<std::string> image_name_fault(std::string_view name) {
    if (name.empty()) return "a name must be non-empty";
    if (name.find('\0') != std::string_view::npos) return "a name must hold no NUL";
    return std::nullopt;
}

// Reads record `index` at file offset `at`, checking it against the file,
// and claims its name and pixel data in `parts`.
core::Result<Image> read_record(const AssetFile& file, PayloadParts& parts, std::size_t index, std::size_t at) {
    const std::string which = "image " + std::to_string(index);
    // The record's 14 fixed bytes must all lie in the file before any field is read.
    auto fields = file.range(at, kRecordSize);
    if (!fields) return core::Error{fields.error()};
    Image image;
    image.flags = fields.value()[kRecordFlags];
    image.key = fields.value()[kRecordKey];
    image.width = read_u16le(fields.value(), kRecordWidth);
    image.height = read_u16le(fields.value(), kRecordHeight);

    auto name_at = file.follow(at + kRecordName);
    if (!name_at) return core::Error{name_at.error() + " (name of " + which + ")"};
    auto name = file.text(name_at.value());
    if (!name) return core::Error{name.error() + " (name of " + which + ")"};
    image.name = name.value();
    if (auto fault = image_name_fault(image.name)) return file.fail(which + ": " + *fault);
    const std::string named = which + " \"" + std::string(image.name) + "\"";
    // The claim includes the terminating NUL, so that byte counts as used and cannot overlap
    // another part.
    parts.claim(name_at.value(), image.name.size() + 1, "the name of " + named);

    auto pixels_at = file.follow(at + kRecordPixels);
    if (!pixels_at) return core::Error{pixels_at.error() + " (pixels of " + named + ")"};
    const std::size_t start = pixels_at.value();
    // Plain pixels need exactly width x height bytes.
    if (!image.run_length()) {
        auto pixels = file.range(start, pixel_count(image));
        if (!pixels) return core::Error{pixels.error() + " (plain pixels of " + named + ")"};
        image.data = pixels.value();
        parts.claim(start, image.data.size(), "the plain pixels of " + named);
        return image;
    }

    // Run-length data stores no length, so the walk runs from `start` to the file's end and finds
    // the length itself.
    const auto stream = file.bytes().subspan(start);
    // The visitor accepts every run: this walk only measures the stream and checks that it covers
    // the image.
    const RunWalk walk = walk_runs(stream, pixel_count(image), [](std::uint8_t, std::size_t, std::size_t) { return true; });
    if (walk.truncated) {
        return file.fail("run-length data of " + named + " ends after " + std::to_string(walk.covered) + " of " +
                         std::to_string(pixel_count(image)) + " pixels");
    }
    if (walk.overrun) {
        return file.fail("run-length data of " + named + " overruns the image: a run of " +
                         std::to_string(walk.overrun_length) + " with " +
                         std::to_string(pixel_count(image) - walk.covered) + " pixels left");
    }
    // Only the codes up to the last covered pixel become `data` and are claimed; any bytes after
    // them stay unclaimed.
    image.data = stream.first(walk.consumed);
    parts.claim(start, image.data.size(), "the run-length data of " + named);
    return image;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

core::Result<ImageLibrary> ImageLibrary::load(std::span<const std::uint8_t> bytes, std::string_view file_name) {
    auto loaded = AssetFile::load(bytes, file_name);
    if (!loaded) return core::Error{loaded.error()};
    ImageLibrary library;
    library.m_file = std::move(loaded.value());
    const AssetFile& file = library.m_file;
    const std::size_t payload = file.payload_start();

    // The header (prefix, count, table reference and palette) must fit before the count and
    // palette are read.
    auto header = file.range(payload, kPaletteField + kPaletteBytes);
    if (!header) return file.fail("too short for an image library header");
    const std::size_t count = read_u16le(header.value(), kCountField);
    // The palette is stored as a file offset, so palette() can slice the library's own bytes each
    // time it is called.
    library.m_palette_offset = payload + kPaletteField;
    if (auto fault = palette_fault(library.palette())) return file.fail("library palette: " + *fault);

    auto table = file.follow(payload + kTableField);
    if (!table) return core::Error{table.error() + " (image table)"};
    // The count is at most 65535, so the table is at most 917490 bytes. Checking its full extent
    // here lets the loop below index records without a range check for each one.
    if (auto records = file.range(table.value(), count * kRecordSize); !records) {
        return file.fail("image table of " + std::to_string(count) + " records does not fit in the file");
    }
    PayloadParts parts;
    // The header claim begins at the payload start, so it also covers the uninterpreted prefix.
    parts.claim(payload, kPaletteField + kPaletteBytes, "the library header");
    parts.claim(table.value(), count * kRecordSize, "the image table");
    library.m_images.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Record i sits at table + i x 14, the same contiguous layout the writer makes.
        auto image = read_record(file, parts, i, table.value() + i * kRecordSize);
        if (!image) return core::Error{image.error()};
        library.m_images.push_back(image.value());
    }
    // The claims are judged against the whole file only after every record has claimed its name
    // and pixels.
    if (const core::Status whole = parts.check(file); !whole) return core::Error{whole.error()};
    return library;
}

const Image* ImageLibrary::find(std::string_view name) const {
    // This is a linear search in stored order, so if two images share a name, the later one can
    // never be found.
    const auto found = std::find_if(m_images.begin(), m_images.end(),
                                    [name](const Image& image) { return image.name == name; });
    return found == m_images.end() ? nullptr : &*found;
}

core::Result<std::size_t> ImageLibrary::index_of(std::string_view name, int frames) const {
    const Image* image = find(name);
    if (!image) return core::Error{file_name() + ": no image \"" + std::string(name) + "\""};
    // The pointer difference gives the stored position.
    const auto index = static_cast<std::size_t>(image - m_images.data());
    // A frame count of zero or below is treated as one frame.
    const std::size_t wanted = frames > 0 ? static_cast<std::size_t>(frames) : 1;
    // Example: with 10 images, base index 8 and frames 3, 8 + 3 = 11 > 10 fails, reporting that
    // the library ends after 2.
    if (index + wanted > count()) {
        return core::Error{file_name() + ": \"" + std::string(name) + "\" needs " + std::to_string(wanted) +
                           " frames but the library ends after " + std::to_string(count() - index)};
    }
    return index;
}

core::Result<std::uint8_t> image_pixel(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return core::Error{"image \"" + std::string(image.name) + "\": pixel (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") lies outside its " + std::to_string(image.width) + " x " +
                           std::to_string(image.height) + " pixels"};
    }
    // Row-major index: (3, 2) in a 10-wide image is 2 x 10 + 3 = 23.
    const std::size_t wanted = static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x);
    if (!image.run_length()) return image.data[wanted];
    std::uint8_t found = 0;
    // The walk continues while `wanted` lies past the current run and stops on the run that
    // contains it. Images from a loaded library cover every pixel, so `found` is always set for
    // them.
    walk_runs(image.data, pixel_count(image), [&](std::uint8_t colour, std::size_t first, std::size_t length) {
        if (wanted >= first + length) return true;
        found = colour;
        return false;
    });
    return found;
}

std::vector<std::uint8_t> decode_image(const Image& image) {
    if (!image.run_length()) return {image.data.begin(), image.data.end()};
    std::vector<std::uint8_t> pixels(pixel_count(image), 0);
    // `first + length` never exceeds the pixel count, because walk_runs stops before any run that
    // would overrun.
    walk_runs(image.data, pixels.size(), [&](std::uint8_t colour, std::size_t first, std::size_t length) {
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(first), length, colour);
        return true;
    });
    return pixels;
}

// ---------------------------------------------------------------------------
// Writer

std::vector<std::uint8_t> encode_run_length(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> codes;
    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::uint8_t colour = pixels[i];
        std::size_t length = 1;
        while (i + length < pixels.size() && pixels[i + length] == colour) ++length;
        i += length;
        while (length > 0) {
            // A lone pixel fits one byte only when its colour is below the run codes.
            if (length == 1 && colour < kRunCodeBase) {
                codes.push_back(colour);
                break;
            }
            // Example: 300 pixels of colour 5 become pieces of 127, 127 and 46, that is 0xFF 05
            // 0xFF 05 0xAE 05. A colour of 0x80 or above, even as a single pixel, always takes two
            // bytes.
            const std::size_t piece = std::min(length, kMaxRunLength);
            codes.push_back(static_cast<std::uint8_t>(kRunCodeBase + piece));
            codes.push_back(colour);
            length -= piece;
        }
    }
    return codes;
}

core::Result<std::vector<std::uint8_t>> write_image_library(std::span<const ImageSource> images,
                                                            std::span<const std::uint8_t, kPaletteBytes> palette) {
    // The count field is 16 bits, so 65536 images would wrap to 0.
    if (images.size() > std::numeric_limits<std::uint16_t>::max()) {
        return core::Error{"image library: " + std::to_string(images.size()) + " images do not fit the 16-bit count"};
    }
    if (auto fault = palette_fault(palette)) return core::Error{"image library: palette: " + *fault};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageSource& source = images[i];
        const std::string which = "image library: image " + std::to_string(i) + " \"" + source.name + "\"";
        if (auto fault = image_name_fault(source.name)) return core::Error{which + ": " + *fault};
        // The encoder and the plain copy both trust this size, and the reader later expects
        // exactly width x height pixels.
        if (source.pixels.size() != std::size_t{source.width} * source.height) {
            return core::Error{which + ": " + std::to_string(source.pixels.size()) + " pixels given for " +
                               std::to_string(source.width) + " x " + std::to_string(source.height)};
        }
    }

    AssetWriter writer;
    writer.put_zeros(kUninterpretedPrefix);
    writer.put_u16(static_cast<std::uint16_t>(images.size()));
    // put_reference leaves a field to patch later and returns its position; set_reference fills in
    // the target offset once it is known.
    const std::size_t table_field = writer.put_reference();
    writer.put_bytes(palette);

    // Records first, then names, then pixel data, so the table is contiguous.
    writer.set_reference(table_field, writer.size());
    // The positions of each record's reference fields are kept here so they can be patched after
    // the names and pixels are placed.
    std::vector<std::size_t> name_fields;
    std::vector<std::size_t> pixel_fields;
    for (const ImageSource& source : images) {
        const bool run_length = source.storage == ImageStorage::RunLength;
        writer.put_u8(run_length ? kImageRunLength : 0);
        writer.put_u8(source.key);
        writer.put_u16(source.width);
        writer.put_u16(source.height);
        name_fields.push_back(writer.put_reference());
        pixel_fields.push_back(writer.put_reference());
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        // put_text's result becomes the name field's target. The reader claims the name plus one
        // byte for its NUL, so the text must be written followed by that NUL.
        writer.set_reference(name_fields[i], writer.put_text(images[i].name));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageSource& source = images[i];
        // Plain images are copied unchanged, so they stay readable by offset; run-length images
        // are encoded here, with `storage` alone deciding which.
        const std::size_t at = source.storage == ImageStorage::RunLength
                                   ? writer.put_bytes(encode_run_length(source.pixels))
                                   : writer.put_bytes(source.pixels);
        writer.set_reference(pixel_fields[i], at);
    }
    return writer.finish();
}

}  // namespace gfx2d
