// The WAV writer: the header tells what the file holds, also when the
// file could not grow (a full disk), and a file that exists is refused.
// The reader takes back what the writer wrote; damaged files are refused
// with one line, a data chunk cut short is read as far as it goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "io/wav.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Files of this process may not grow past `bytes` while it lives; a write
// past it fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previous_handler = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previous_handler);
    }

private:
    rlimit m_previous{};
    sighandler_t m_previous_handler = SIG_DFL;
};

constexpr std::size_t kHeader = 44;

TEST(WavWriter, TheHeaderTellsWhatTheFileHoldsWhenItCouldNotGrow) {
    struct Case {
        rlim_t limit;          // bytes a file may hold
        std::size_t samples;   // 16-bit samples a write, interleaved stereo
        std::size_t expected;  // data bytes the file ends with
    };
    const Case cases[] = {
        {1 << 20, 1260, 10 * 2520},  // room for all ten writes
        {10000, 1260, 3 * 2520},     // the fourth write would cross the limit: none of it stays
        {kHeader + 2, 2, 0},         // not even one stereo frame fits
        {kHeader + 20, 3, 16},       // writes of a frame and a half: three fit, whole frames stay
    };
    const fs::path path = fs::temp_directory_path() / ("zu_wav_" + std::to_string(getpid()) + ".wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        fs::remove(path);
        {
            const FileSizeLimit limit(c.limit);
            auto wav = io::WavWriter::create(path.string(), 44100, 2);
            ASSERT_TRUE(wav.ok()) << wav.error();
            const std::vector<std::int16_t> samples(c.samples, 0x1234);
            int failures = 0;
            for (int i = 0; i < 10; ++i) {
                const core::Status written = wav->write(samples);
                if (!written) {
                    ++failures;
                    if (failures == 1) {
                        EXPECT_EQ(written.error(), "cannot write '" + path.string() + "': File too large");
                    }
                }
            }
            EXPECT_EQ(failures > 0, c.expected < 10 * c.samples * 2);
            EXPECT_TRUE(wav->finish().ok());
        }
        const std::string file = read_file(path);
        ASSERT_GE(file.size(), kHeader);
        EXPECT_EQ(file.size() - kHeader, c.expected);
        EXPECT_EQ(u32_at(file, 40), c.expected);
        EXPECT_EQ(u32_at(file, 4), c.expected + 36);
    }
    fs::remove(path);
}

TEST(WavWriter, KeepsOnlyTheFramesAskedForAndNeverReplacesAFile) {
    const fs::path path = fs::temp_directory_path() / ("zu_wav_keep_" + std::to_string(getpid()) + ".wav");
    fs::remove(path);
    {
        auto wav = io::WavWriter::create(path.string(), 44100, 2);
        ASSERT_TRUE(wav.ok());
        ASSERT_TRUE(wav->write(std::vector<std::int16_t>(2 * 100, 7)).ok());
        EXPECT_EQ(wav->frames(), 100u);
        ASSERT_TRUE(wav->keep_frames(40).ok());
        EXPECT_EQ(wav->frames(), 40u);
        ASSERT_TRUE(wav->finish().ok());
    }
    EXPECT_EQ(fs::file_size(path), kHeader + 40 * 4);
    EXPECT_EQ(u32_at(read_file(path), 40), 160u);

    const std::string before = read_file(path);
    const auto again = io::WavWriter::create(path.string(), 44100, 2);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "cannot write '" + path.string() + "': File exists");
    EXPECT_EQ(read_file(path), before);
    fs::remove(path);
}

class WavTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = fs::temp_directory_path() / ("zu_wav_read_" + std::to_string(getpid()) + ".wav");
        fs::remove(path);
    }
    void TearDown() override { fs::remove(path); }
    void write_bytes(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> written(std::span<const std::int16_t> samples) {
        auto writer = io::WavWriter::create(path.string(), 44100, 2);
        EXPECT_TRUE(writer.ok());
        EXPECT_TRUE(writer->write(samples).ok());
        EXPECT_TRUE(writer->finish().ok());
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path path;
};

TEST_F(WavTest, ReadsBackWhatTheWriterWrote) {
    const std::vector<std::int16_t> samples{0, -1, 32767, -32768, 12345, -4321};
    written(samples);
    const auto sound = io::read_wav(path.string());
    ASSERT_TRUE(sound.ok()) << sound.error();
    EXPECT_EQ(sound->sample_rate, 44100);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->samples, samples);
}

TEST_F(WavTest, DamagedFilesAreRefusedAndAShortDataChunkIsReadAsFarAsItGoes) {
    const std::vector<std::int16_t> samples{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::uint8_t> good = written(samples);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::size_t samples;  // read; 0 when refused
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, 0},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, 0},
        {"8-bit", [](auto& b) { b[34] = 8; }, 0},
        {"format chunk longer than the file", [](auto& b) { b[16] = 0xFF; b[17] = 0xFF; }, 0},
        {"cut inside the header", [](auto& b) { b.resize(30); }, 0},
        {"data size past the end", [](auto& b) { b[40] = 0xFF; b[41] = 0xFF; }, 8},
        {"cut inside the data", [](auto& b) { b.resize(44 + 7); }, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        write_bytes(bytes);
        const auto sound = io::read_wav(path.string());
        if (c.samples == 0) {
            ASSERT_FALSE(sound.ok()) << c.what;
            EXPECT_EQ(sound.error().find('\n'), std::string::npos) << c.what;
            EXPECT_NE(sound.error().find(path.string()), std::string::npos) << c.what;
        } else {
            ASSERT_TRUE(sound.ok()) << c.what << ": " << sound.error();
            EXPECT_EQ(sound->samples.size(), c.samples) << c.what;
        }
    }
    fs::remove(path);
    EXPECT_FALSE(io::read_wav(path.string()).ok());
}

}  // namespace
