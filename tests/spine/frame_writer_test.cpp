// The capture's PNG writer thread: every frame reaches the disk, under its
// own number, with the bytes the encoder gives for it; a directory it
// cannot write to is reported once the writer finishes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx2d/video.h"
#include "io/png.h"
#include "spine/frame_writer.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frame n: its own picture and palette, so a frame written under another
// number, or from a slot already reused, shows.
std::vector<std::uint8_t> picture_of(long n) {
    std::vector<std::uint8_t> picture(gfx2d::kScreenPixels);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i / 320 + n * 7);
    return picture;
}
std::array<std::uint8_t, 768> palette_of(long n) {
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i + n);
    return palette;
}

TEST(FrameWriter, WritesEveryFrameInOrderOfNumbersWithTheEncodersBytes) {
    const fs::path directory = fs::temp_directory_path() / ("zu_frame_writer_" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    // Several times the frames that may wait, so the drawing side must wait too.
    constexpr long kFrames = 5 * static_cast<long>(spine::FrameWriter::kWaitingFrames) + 3;
    {
        spine::FrameWriter writer(directory.string());
        for (long n = 0; n < kFrames; ++n) writer.write(n, picture_of(n), palette_of(n));
        EXPECT_TRUE(writer.finish());
    }
    for (long n = 0; n < kFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06ld.png", n);
        const auto expected =
            io::encode_png_indexed(gfx2d::kScreenWidth, gfx2d::kScreenHeight, picture_of(n), palette_of(n));
        EXPECT_EQ(read_file(directory / name), expected) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), kFrames);
    fs::remove_all(directory);
}

TEST(FrameWriter, AFrameThatCannotBeWrittenFailsTheFinish) {
    spine::FrameWriter writer((fs::temp_directory_path() / "zu_no_such_directory" / "deeper").string());
    writer.write(0, picture_of(0), palette_of(0));
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(writer.finish());  // and stays failed
}

}  // namespace
