// The pack: writer and reader round trip, lookup, reads, damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/pack.h"

namespace {

namespace fs = std::filesystem;

// Copies the text without any terminating zero, so an entry holds exactly the characters given.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Each test writes its packs to temporary files; every path is recorded so TearDown deletes them
// even when an assertion stops the test early.
class PackTest : public ::testing::Test {
protected:
    std::string write(const std::vector<std::uint8_t>& data) {
        // Unique per process: ctest runs the cases side by side.
        const std::string path = (fs::temp_directory_path() / ("pack_test_" + std::to_string(getpid()) + "_" +
                                                               std::to_string(counter++) + ".dat"))
                                     .string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before any mount reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<std::streamsize>(data.size()));
        paths.push_back(path);
        return path;
    }
    // Four entries: ordinary text, an empty entry, a 63-character name (one short of the 64 the
    // writer refuses below), and 100 bytes of 7 for the read and seek checks.
    std::vector<std::uint8_t> sample() {
        auto packed = io::write_pack({{"demo.cfg", bytes("waitframe\ndemo_start\n")},
                                      {"empty.bin", {}},
                                      {std::string(63, 'n'), bytes("long name")},
                                      {"hundred.bin", std::vector<std::uint8_t>(100, 7)}});
        EXPECT_TRUE(packed.ok());
        return packed.value();
    }
    void TearDown() override {
        for (const auto& path : paths) fs::remove(path);
    }
    std::vector<std::string> paths;
    int counter = 0;
};

// Every name below resolves to "demo.cfg". Forward slashes, backslashes, a mix of both, and a
// different case all reach the same entry.
TEST_F(PackTest, FindsEntriesByLastComponentWithoutRegardToCase) {
    auto pack = io::Pack::mount(write(sample()));
    ASSERT_TRUE(pack.ok()) << pack.error();
    for (const char* name : {"data/demo.cfg", "demo.cfg", "DATA\\DEMO.CFG", "a/b\\demo.cfg"}) {
        EXPECT_EQ(pack->load_text(name), "waitframe\ndemo_start\n") << name;
    }
    EXPECT_FALSE(pack->exists("/demo.cfg"));  // a separator in the first character is part of the name
    EXPECT_EQ(pack->load_text(std::string(63, 'N')), "long name");
    // A missing name is reported as kMissingSize by size_of and as an empty optional by open and
    // load. An entry that exists but is empty still loads as empty text.
    EXPECT_EQ(pack->size_of("missing.bin"), io::kMissingSize);
    EXPECT_FALSE(pack->open("missing.bin").has_value());
    EXPECT_FALSE(pack->load("missing.bin").has_value());
    EXPECT_EQ(pack->load_text("empty.bin"), "");
}

// The read position belongs to the pack rather than to the handle, so opening the entry again
// brings it back to 0.
TEST_F(PackTest, ReadPositionIsSharedResetByOpenAndClippedAtTheEntry) {
    auto pack = io::Pack::mount(write(sample()));
    ASSERT_TRUE(pack.ok());
    auto file = pack->open("hundred.bin");
    ASSERT_TRUE(file);
    std::vector<std::uint8_t> buffer(10);
    EXPECT_EQ(pack->read(*file, buffer), 10u);
    EXPECT_EQ(pack->tell(*file), 10u);
    file = pack->open("hundred.bin");
    EXPECT_EQ(pack->tell(*file), 0u);

    // The offset counts back from the entry's end: 100 - 4 = 96.
    pack->seek(*file, 4, io::SeekMode::FromEnd);
    EXPECT_EQ(pack->tell(*file), 96u);
    std::vector<std::uint8_t> big(50, 0);
    EXPECT_EQ(pack->read(*file, big), 4u);  // never reads past the entry
    EXPECT_EQ(big[4], 0);
    // The short read left the position at 100, so -10 from the current position gives 90.
    pack->seek(*file, -10, io::SeekMode::Current);
    EXPECT_EQ(pack->tell(*file), 90u);
    pack->seek(*file, 3, io::SeekMode::Set);
    EXPECT_EQ(pack->tell(*file), 3u);
}

// Input order must not matter: the same two entries given in either order produce identical bytes.
TEST_F(PackTest, WriterSortsAndRefusesBadNames) {
    auto a = io::write_pack({{"b.txt", bytes("b")}, {"a.txt", bytes("a")}});
    auto b = io::write_pack({{"a.txt", bytes("a")}, {"b.txt", bytes("b")}});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), b.value());

    EXPECT_FALSE(io::write_pack({{std::string(64, 'x'), {}}}).ok());
    EXPECT_FALSE(io::write_pack({{"data/demo.cfg", {}}}).ok());  // could never be found
    // Lookup ignores case, so these two names would collide; the writer refuses them with a
    // message that contains "same".
    const auto twins = io::write_pack({{"Demo.cfg", {}}, {"demo.CFG", {}}});
    ASSERT_FALSE(twins.ok());
    EXPECT_NE(twins.error().find("same"), std::string::npos);
}

// Each case damages one copy of the sample. The first entry's 64-byte name field starts at 8 + 16,
// after the 8-byte header.
TEST_F(PackTest, DamagedPacksAreRefusedWithOneClearLine) {
    const auto good = sample();
    auto truncated_directory = good;
    truncated_directory.resize(8 + 80 + 10);
    auto header_only = good;
    header_only.resize(5);
    auto outside = good;
    outside[8 + 4] = 0xFF;  // size of the first entry far beyond the file
    outside[8 + 5] = 0xFF;
    auto huge_count = good;
    // Raises the entry count so the directory it implies runs past the file; that is reported as
    // truncated.
    huge_count[7] = 0x7F;
    auto unterminated = good;
    // Overwrites the first entry's whole name field, leaving no zero byte to end the name.
    for (int i = 0; i < 64; ++i) unterminated[8 + 16 + static_cast<std::size_t>(i)] = 'x';

    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* message;
    };
    const Case cases[] = {
        {"header only", header_only, "no complete header"},
        {"directory cut", truncated_directory, "is truncated"},
        {"count too big", huge_count, "is truncated"},
        {"entry outside", outside, "lies outside the file"},
        {"name unterminated", unterminated, "no terminated name"},
    };
    // Every damaged file goes through a real mount. The error must contain the expected phrase and
    // the file's path, on a single line.
    for (const Case& c : cases) {
        const std::string path = write(c.data);
        auto pack = io::Pack::mount(path);
        ASSERT_FALSE(pack.ok()) << c.what;
        EXPECT_NE(pack.error().find(c.message), std::string::npos) << c.what << ": " << pack.error();
        EXPECT_NE(pack.error().find(path), std::string::npos) << c.what;
        EXPECT_EQ(pack.error().find('\n'), std::string::npos) << c.what;
    }
}

// The message quotes the path exactly as it was given to mount.
TEST_F(PackTest, MissingPackGivesTheMountMessage) {
    auto pack = io::Pack::mount("/nonexistent/zu-sirel.dat");
    ASSERT_FALSE(pack.ok());
    EXPECT_EQ(pack.error(), "failed to mount datafile '/nonexistent/zu-sirel.dat'!");
}

}  // namespace
