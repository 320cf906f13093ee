// WAV (RIFF) header and PCM data.
#include "io/wav.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>

namespace io {
namespace {

// The RIFF header (12 bytes), the fmt chunk header and body (8 + 16) and the data chunk header
// (8).
constexpr std::size_t kHeaderSize = 44;
constexpr std::uint64_t kRiffSizeOffset = 4;
constexpr std::uint64_t kDataSizeOffset = 40;
constexpr std::uint32_t kRiffOverhead = 36;  // the RIFF size counts the header after its own field
constexpr int kBitsPerSample = 16;
constexpr std::uint64_t kBytesPerSample = kBitsPerSample / 8;
// The sizes are 32-bit: a longer recording keeps playing, its header says
// as much as the field can.
constexpr std::uint64_t kLargestData = std::numeric_limits<std::uint32_t>::max() - kRiffOverhead;

// Little-endian, the byte order of WAV fields.
void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The byte rate is sample_rate × block_align. At 44100 Hz stereo, block_align is 4 and the byte
// rate is 176400.
std::array<std::uint8_t, kHeaderSize> header(int sample_rate, int channels, std::uint32_t data_bytes) {
    std::array<std::uint8_t, kHeaderSize> h{};
    const auto block_align = static_cast<std::uint16_t>(channels * kBitsPerSample / 8);
    std::copy_n("RIFF", 4, h.begin());
    put_u32(&h[kRiffSizeOffset], kRiffOverhead + data_bytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    // The fmt chunk's body size, 16 bytes, as written by this header.
    put_u32(&h[16], 16);
    put_u16(&h[20], 1);  // PCM
    put_u16(&h[22], static_cast<std::uint16_t>(channels));
    put_u32(&h[24], static_cast<std::uint32_t>(sample_rate));
    put_u32(&h[28], static_cast<std::uint32_t>(sample_rate) * block_align);
    put_u16(&h[32], block_align);
    put_u16(&h[34], kBitsPerSample);
    std::copy_n("data", 4, h.begin() + 36);
    put_u32(&h[kDataSizeOffset], data_bytes);
    return h;
}

std::uint32_t get_u32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
std::uint16_t get_u16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFormatSize = 16;

}  // namespace

core::Result<WavWriter> WavWriter::create(const std::string& path, int sample_rate, int channels) {
    // The default Existing::Refuse makes creation fail when the path exists, so no earlier file is
    // replaced.
    auto file = OutputFile::create(path);
    if (!file) return core::Error{file.error()};
    WavWriter writer;
    // Counts below 1 become 1, so frames() and keep_frames() never divide or multiply by zero
    // channels.
    writer.m_channels = channels < 1 ? 1 : channels;
    writer.m_file.emplace(std::move(file).value());
    // The rate and channels are final here; finish() fills in the sizes.
    if (const core::Status written = writer.m_file->append(header(sample_rate, writer.m_channels, 0)); !written) {
        return core::Error{written.error()};
    }
    return writer;
}

// Example: a stereo file of 44 + 4002 bytes gives 4002 / 4 = 1000 frames; a partial trailing frame
// is not counted.
std::uint64_t WavWriter::frames() const {
    if (!m_file || m_file->size() < kHeaderSize) return 0;
    return (m_file->size() - kHeaderSize) / (kBytesPerSample * static_cast<std::uint64_t>(m_channels));
}

core::Status WavWriter::write(std::span<const std::int16_t> interleaved) {
    if (!m_file) return core::Error{"the sound file is closed"};
    // After one failed append, every later write is refused, so the file ends at the last append
    // the file reached.
    if (m_failed) return core::Error{"cannot write '" + m_file->path() + "': an earlier write failed"};
    // Little-endian samples, as the host stores them on the machines we build for.
    const core::Status written = m_file->append(
        {reinterpret_cast<const std::uint8_t*>(interleaved.data()), interleaved.size_bytes()});
    if (!written) m_failed = true;
    return written;
}

core::Status WavWriter::keep_frames(std::uint64_t frames) {
    // Only shortens the file; a count at or above the current frames does nothing.
    if (!m_file || frames >= this->frames()) return core::success();
    // Example: keeping 10 stereo frames truncates the file to 44 + 10 × 2 × 2 = 84 bytes.
    return m_file->truncate(kHeaderSize + frames * kBytesPerSample * static_cast<std::uint64_t>(m_channels));
}

core::Status WavWriter::finish() {
    if (!m_file) return core::success();
    // held is rounded down to whole frames by frames().
    const std::uint64_t held = frames() * kBytesPerSample * static_cast<std::uint64_t>(m_channels);
    // Only whole sample frames count: an append is whole or undone, but
    // one the system would not cut back may end inside a frame.
    core::Status status = m_file->truncate(kHeaderSize + held);
    // Clamped so that kRiffOverhead + data_bytes still fits the 32-bit RIFF size field.
    const auto data_bytes = static_cast<std::uint32_t>(std::min(held, kLargestData));
    std::array<std::uint8_t, 4> riff_size{};
    std::array<std::uint8_t, 4> data_size{};
    put_u32(riff_size.data(), kRiffOverhead + data_bytes);
    put_u32(data_size.data(), data_bytes);
    // Rewriting bytes the file holds needs no room, even on a full disk.
    if (status) status = m_file->write_at(kRiffSizeOffset, riff_size);
    if (status) status = m_file->write_at(kDataSizeOffset, data_size);
    // The file is closed and dropped even after an earlier failure, so a second finish() returns
    // success. The first error wins over close's.
    const core::Status closed = m_file->close();
    m_file.reset();
    if (!status) return status;
    return closed;
}

core::Result<WavSound> read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::Error{"wav: cannot read '" + path + "'"};
    // The whole file is read into memory before any chunk is parsed.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto fail = [&path](const char* why) { return core::Error{"wav: '" + path + "' " + why}; };
    // Only the first four characters of each literal are compared.
    if (bytes.size() < kRiffHeader || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") ||
        !std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE")) {
        return fail("is not a WAV file");
    }
    WavSound sound;
    bool format_seen = false;
    std::size_t at = kRiffHeader;
    // Walks the chunks while a whole chunk header remains.
    while (bytes.size() - at >= kChunkHeader) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = get_u32(chunk + 4);
        const std::size_t left = bytes.size() - at - kChunkHeader;
        if (std::equal(chunk, chunk + 4, "fmt ")) {
            if (size < kFormatSize || size > left) return fail("has a damaged format chunk");
            // Byte 8 of the chunk is the format tag, and byte 22 (header 8 + 14) is the bits per
            // sample.
            if (get_u16(chunk + 8) != 1 || get_u16(chunk + 22) != kBitsPerSample) return fail("is not 16-bit PCM");
            sound.channels = get_u16(chunk + 10);
            sound.sample_rate = static_cast<int>(get_u32(chunk + 12));
            if (sound.channels == 0) return fail("has no channels");
            format_seen = true;
        } else if (std::equal(chunk, chunk + 4, "data")) {
            if (!format_seen) return fail("has its data before its format");
            // A data chunk claiming more than the file holds is clipped to what is there, and an
            // odd trailing byte is dropped.
            const std::size_t count = std::min(size, left) / sizeof(std::int16_t);
            sound.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Samples are assembled little-endian byte by byte, whatever the host's order.
                sound.samples[i] = static_cast<std::int16_t>(get_u16(chunk + kChunkHeader + 2 * i));
            }
            return sound;
        }
        // A chunk running past the end stops the walk, and the file is reported as having no data.
        if (size > left) break;
        // Example: a 17-byte chunk advances 8 + 17 + 1 = 26 bytes.
        at += kChunkHeader + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail("has no data");
}

}  // namespace io
