// The contact strip: where each frame lands, through whose palette, and what
// it refuses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/contact_strip/strip.h"

namespace {

using contact_strip::kGap;
using contact_strip::kGapGrey;
using Rgb = std::array<std::uint8_t, 3>;

// A 2 x 1 frame of indices 0 and 1, whose palette maps them to two colours
// of its own: index 0 means a different colour in every frame.
io::IndexedPicture frame(std::uint8_t shade) {
    // Fields are width 2, height 1, indices {0, 1} and a two-entry palette. For example,
    // frame(100) gives pixels (100,0,0) and (0,100,0).
    return {2, 1, {0, 1}, {shade, 0, 0, 0, shade, 0}};
}

Rgb at(const contact_strip::RgbPicture& sheet, int x, int y) {
    // Byte offset of a pixel in a row-major RGB sheet: for example, x 1, y 2 on a sheet 10 wide is
    // (2*10+1)*3 = 63.
    const std::size_t i = (static_cast<std::size_t>(y) * sheet.width + x) * 3;
    return {sheet.rgb[i], sheet.rgb[i + 1], sheet.rgb[i + 2]};
}

TEST(ContactStrip, LaysFramesOutInRowsEachThroughItsOwnPalette) {
    const std::vector<io::IndexedPicture> frames = {frame(100), frame(150), frame(200)};
    struct Case {
        int columns, width, height;
        std::array<std::array<int, 2>, 3> corner;  // each frame's top-left pixel
    };
    // Each frame takes its 2-pixel width plus one gap, after a leading gap. With 3 columns the
    // corners are at kGap, 2kGap+2 and 3kGap+4; the height is one 1-pixel row between two gaps.
    const Case cases[] = {
        {3, kGap + 3 * (2 + kGap), kGap + 1 + kGap, {{{kGap, kGap}, {2 * kGap + 2, kGap}, {3 * kGap + 4, kGap}}}},
        // Two to a row: the third frame starts the second row at the left.
        {2, kGap + 2 * (2 + kGap), kGap + 2 * (1 + kGap), {{{kGap, kGap}, {2 * kGap + 2, kGap}, {kGap, 2 * kGap + 1}}}},
        // More columns than frames: the sheet is as wide as the frames need.
        {8, kGap + 3 * (2 + kGap), kGap + 1 + kGap, {{{kGap, kGap}, {2 * kGap + 2, kGap}, {3 * kGap + 4, kGap}}}},
    };
    for (const auto& c : cases) {
        const auto sheet = contact_strip::compose(frames, c.columns);
        ASSERT_TRUE(sheet.ok()) << sheet.error();
        EXPECT_EQ(sheet->width, c.width) << c.columns;
        EXPECT_EQ(sheet->height, c.height) << c.columns;
        // The sheet's top-left pixel is border, filled with the gap grey.
        EXPECT_EQ(at(sheet.value(), 0, 0), (Rgb{kGapGrey, kGapGrey, kGapGrey})) << c.columns;
        for (std::size_t n = 0; n < frames.size(); ++n) {
            const int x = c.corner[n][0], y = c.corner[n][1];
            const std::uint8_t shade = frames[n].palette_rgb8[0];
            EXPECT_EQ(at(sheet.value(), x, y), (Rgb{shade, 0, 0})) << c.columns << " frame " << n;
            EXPECT_EQ(at(sheet.value(), x + 1, y), (Rgb{0, shade, 0})) << c.columns << " frame " << n;
            // The pixel left of each frame must be gap grey, which shows frames neither touch nor
            // overlap.
            EXPECT_EQ(at(sheet.value(), x - 1, y), (Rgb{kGapGrey, kGapGrey, kGapGrey})) << c.columns << " frame " << n;
        }
    }
}

// Messages number frames from 1. short_palette holds one colour, so index 1 falls past it;
// missing_pixels has one index for a 2 x 1 frame.
TEST(ContactStrip, RefusesWhatCannotBeLaidOut) {
    io::IndexedPicture wider = frame(1);
    wider.width = 3;
    wider.indices.push_back(0);
    io::IndexedPicture short_palette = frame(1);
    short_palette.palette_rgb8.resize(3);
    io::IndexedPicture missing_pixels = frame(1);
    missing_pixels.indices.pop_back();
    struct Case {
        const char* what;
        std::vector<io::IndexedPicture> frames;
        int columns;
        const char* message;
    };
    const Case cases[] = {
        {"no frames", {}, 1, "no frames"},
        {"no columns", {frame(1)}, 0, "at least 1"},
        {"frames of two sizes", {frame(1), wider}, 2, "frame 2 is 3 x 1"},
        {"an index past the palette", {frame(1), short_palette}, 2, "frame 2 has pixels"},
        {"fewer pixels than the size", {missing_pixels}, 1, "frame 1 has pixels"},
    };
    for (const auto& c : cases) {
        const auto sheet = contact_strip::compose(c.frames, c.columns);
        ASSERT_FALSE(sheet.ok()) << c.what;
        EXPECT_NE(sheet.error().find(c.message), std::string::npos) << c.what << ": " << sheet.error();
    }
}

namespace fs = std::filesystem;

// Exit code -1 means popen failed or the tool did not exit normally.
struct ToolRun {
    int exit_code = -1;
    std::string output;  // standard output and error together
};

// A path in single quotes, for the shell.
std::string quoted(const fs::path& path) {
    std::string text = "'";
    text += path.string();
    text += "'";
    return text;
}

// The binary is found under ZU_BINARY_DIR, and 2>&1 routes standard error into the same pipe.
// Output is read in 1024-byte chunks until fread returns 0, then the pclose status is decoded.
ToolRun run_tool(const std::string& arguments) {
    const fs::path tool = fs::path(ZU_BINARY_DIR) / "tools" / "contact_strip" / "zu-contact-strip";
    const std::string command = quoted(tool) + " " + arguments + " 2>&1";
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 1024> chunk{};
    for (std::size_t n = 0; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) run.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tool as the README's picture is made: frames of a capture directory,
// picked by number. Two 4 x 2 frames stand in for a capture's.
TEST(ContactStripTool, WritesTheSameBytesFromTheSameFramesAndNamesWhatIsWrong) {
    // The process id in the name keeps concurrent test runs from sharing a directory.
    const fs::path capture = fs::temp_directory_path() / ("contact_strip_test_" + std::to_string(getpid()));
    fs::create_directories(capture);
    std::array<std::uint8_t, 768> palette{};
    // 256 RGB entries with each byte set to its own offset; both frames are the same 4 x 2 picture
    // with indices 0 to 7.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i);
    for (const char* name : {"frame-000007.png", "frame-000123.png"}) {
        const auto png = io::encode_png_indexed(4, 2, std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}, palette);
        std::ofstream(capture / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Frame 9 exists but holds text, for the not-a-PNG case.
    std::ofstream(capture / "frame-000009.png") << "not a picture";
    const std::string dir = quoted(capture) + " ";
    const fs::path first = capture / "first.png", second = capture / "second.png";

    const ToolRun made = run_tool("-columns 1 " + dir + quoted(first) + " 7 123");
    EXPECT_EQ(made.exit_code, 0) << made.output;
    // One column of two 4 x 2 frames: 12 x 16 fits a kGap of 4, since the width is 4+4+4 and the
    // height is 4+2*(2+4).
    EXPECT_NE(made.output.find("2 frames, 12 x 16"), std::string::npos) << made.output;  // one column, two rows
    // A default-column run writes second, then a -columns 1 run overwrites it. Matching bytes with
    // first show the output depends only on frames and options.
    ASSERT_EQ(run_tool(dir + quoted(second) + " 7 123").exit_code, 0);
    ASSERT_EQ(run_tool("-columns 1 " + dir + quoted(second) + " 7 123").exit_code, 0);
    EXPECT_EQ(read_bytes(first), read_bytes(second));

    struct Case {
        std::string arguments;
        int exit_code;
        const char* message;
    };
    // Argument errors exit with 2; failures reading a frame or writing the sheet exit with 1.
    // Frame 8 has no file, and the output directory does not exist.
    const Case cases[] = {
        {dir, 2, "usage: zu-contact-strip"},
        {dir + "out.png", 2, "usage: zu-contact-strip"},
        {"-columns 0 " + dir + "out.png 7", 2, "-columns needs a whole number"},
        {"-columns x " + dir + "out.png 7", 2, "-columns needs a whole number"},
        {dir + "out.png 7 seven", 2, "'seven' is no frame number"},
        {dir + "out.png 7 8", 1, "cannot read"},
        {dir + "out.png 9", 1, "png: not a PNG file"},
        {dir + quoted(capture / "no" / "such" / "dir.png") + " 7", 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
    fs::remove_all(capture);
}

}  // namespace
