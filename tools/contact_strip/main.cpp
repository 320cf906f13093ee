// zu-contact-strip [-columns N] CAPTURE_DIR OUT.png FRAME...: the capture's
// pictures frame-FRAME.png laid side by side (N to a row, all in one row by
// default) and written as an RGB PNG. Deterministic: the same capture and
// frame numbers give the same bytes, so the picture can be committed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "io/png.h"
#include "tools/contact_strip/strip.h"

namespace fs = std::filesystem;

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: zu-contact-strip [-columns N] <capture directory> <out.png> <frame number>...\n"
                 "  for example: zu-contact-strip -columns 3 frames/ strip.png 300 2000 4000 6000 8000 10000\n");
}

// Reads the whole file into bytes. End of file sets eofbit and failbit but not badbit, so only
// badbit counts as a failed read.
bool read_file(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Accepts only one to six ASCII digits, so the largest value is 999999 and the sum cannot overflow
// an int. Signs, spaces and empty text are rejected. Leading zeros are allowed, so "007" gives 7
// and "0" gives 0.
bool parse_count(std::string_view text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    int columns = 0;  // all frames in one row
    // The option is recognised only as the very first argument and only when a value follows it.
    if (args.size() >= 2 && args[0] == "-columns") {
        // The check after parsing is what rejects "0", since parse_count accepts it.
        if (!parse_count(args[1], columns) || columns < 1) {
            std::fprintf(stderr, "zu-contact-strip: -columns needs a whole number of at least 1\n");
            return 2;
        }
        // Dropping the option and its value leaves the positional arguments at indices 0, 1 and 2
        // onward, as the code below expects.
        args.erase(args.begin(), args.begin() + 2);
    }
    // Needs the capture directory, the output path and at least one frame number.
    if (args.size() < 3) {
        usage();
        return 2;
    }
    const fs::path capture(args[0]);
    const fs::path out_path(args[1]);
    std::vector<io::IndexedPicture> frames;
    for (std::size_t i = 2; i < args.size(); ++i) {
        int number = 0;
        if (!parse_count(args[i], number)) {
            std::fprintf(stderr, "zu-contact-strip: '%.*s' is no frame number\n", static_cast<int>(args[i].size()),
                         args[i].data());
            return 2;
        }
        char name[32];
        // Pads to six digits, so 300 becomes frame-000300.png. parse_count allows at most six
        // digits, so the name fits in 32 bytes.
        std::snprintf(name, sizeof name, "frame-%06d.png", number);
        const fs::path path = capture / name;
        std::vector<std::uint8_t> bytes;
        if (!read_file(path, bytes)) {
            std::fprintf(stderr, "zu-contact-strip: cannot read '%s'\n", path.c_str());
            return 1;
        }
        auto picture = io::decode_png_indexed(bytes);
        if (!picture) {
            std::fprintf(stderr, "zu-contact-strip: '%s': %s\n", path.c_str(), picture.error().c_str());
            return 1;
        }
        // Frames keep the order given on the command line, and that order sets their places on the
        // sheet. A repeated number is decoded and laid out again.
        frames.push_back(std::move(picture).value());
    }
    // A column count of 0 means every frame goes in a single row. compose rejects frames whose
    // sizes differ.
    auto sheet = contact_strip::compose(frames, columns > 0 ? columns : static_cast<int>(frames.size()));
    if (!sheet) {
        std::fprintf(stderr, "zu-contact-strip: %s\n", sheet.error().c_str());
        return 1;
    }
    const auto png = io::encode_png_rgb(sheet->width, sheet->height, sheet->rgb);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // If opening the file failed, the write does nothing and the stream stays failed, so both
    // failures end up here.
    if (!out) {
        std::fprintf(stderr, "zu-contact-strip: cannot write '%s'\n", out_path.c_str());
        return 1;
    }
    std::printf("zu-contact-strip: %zu frames, %d x %d, written to '%s'\n", frames.size(), sheet->width,
                sheet->height, out_path.c_str());
    return 0;
}
