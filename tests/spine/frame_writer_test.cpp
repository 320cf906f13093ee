// The capture's PNG writer thread: every frame reaches the disk, under its
// own number, with the bytes the encoder gives for it; the first frame it
// cannot write stops it, and is named with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
        EXPECT_TRUE(writer.finish().ok());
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
    const fs::path missing = fs::temp_directory_path() / "zu_no_such_directory" / "deeper";
    spine::FrameWriter writer(missing.string());
    writer.write(0, picture_of(0), palette_of(0));
    const core::Status finished = writer.finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error(), "cannot write '" + (missing / "frame-000000.png").string() +
                                    "': No such file or directory");
    EXPECT_FALSE(writer.finish().ok());  // and stays failed
}

TEST(FrameWriter, StopsAtTheFirstFrameItCannotWriteAndLeavesNoPart) {
    const fs::path directory = fs::temp_directory_path() / ("zu_frame_writer_stop_" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    // Frame 5's name is taken by a directory: it cannot be written, and
    // frames after it, which could, are not, so the frames on disk are
    // the ones before the first failure and nothing else.
    fs::create_directories(directory / "frame-000005.png" / "in-the-way");
    spine::FrameWriter writer(directory.string());
    for (long n = 0; n < 12; ++n) writer.write(n, picture_of(n), palette_of(n));
    const core::Status finished = writer.finish();
    ASSERT_FALSE(finished.ok());
    const std::string named = std::string("cannot write '").append((directory / "frame-000005.png").string());
    EXPECT_TRUE(finished.error().starts_with(named + "': ")) << finished.error();
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.written(), 5);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(directory)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"frame-000000.png", "frame-000001.png", "frame-000002.png",
                                               "frame-000003.png", "frame-000004.png", "frame-000005.png"};
    EXPECT_EQ(names, expected);  // the last is the directory in the way
    fs::remove_all(directory);
}

}  // namespace
