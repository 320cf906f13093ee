// WAV (RIFF) header and PCM data.
#include "io/wav.h"

#include <algorithm>
#include <array>

namespace io {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr int kBitsPerSample = 16;

void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::array<std::uint8_t, kHeaderSize> header(int sample_rate, int channels, std::uint32_t data_bytes) {
    std::array<std::uint8_t, kHeaderSize> h{};
    const auto block_align = static_cast<std::uint16_t>(channels * kBitsPerSample / 8);
    std::copy_n("RIFF", 4, h.begin());
    put_u32(&h[4], 36 + data_bytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put_u32(&h[16], 16);
    put_u16(&h[20], 1);  // PCM
    put_u16(&h[22], static_cast<std::uint16_t>(channels));
    put_u32(&h[24], static_cast<std::uint32_t>(sample_rate));
    put_u32(&h[28], static_cast<std::uint32_t>(sample_rate) * block_align);
    put_u16(&h[32], block_align);
    put_u16(&h[34], kBitsPerSample);
    std::copy_n("data", 4, h.begin() + 36);
    put_u32(&h[40], data_bytes);
    return h;
}

}  // namespace

core::Result<WavWriter> WavWriter::create(const std::string& path, int sample_rate, int channels) {
    WavWriter writer;
    writer.m_file.reset(std::fopen(path.c_str(), "wb"));
    if (!writer.m_file) return core::Error{"capture: cannot write '" + path + "'"};
    const auto h = header(sample_rate, channels, 0);
    std::fwrite(h.data(), 1, h.size(), writer.m_file.get());
    // Remembered for finish(): the rate and channels sit in the header.
    return writer;
}

void WavWriter::write(std::span<const std::int16_t> interleaved) {
    if (!m_file) return;
    // Little-endian samples, as the host stores them on the machines we build for.
    m_data_bytes += static_cast<std::uint32_t>(std::fwrite(interleaved.data(), sizeof(std::int16_t),
                                                            interleaved.size(), m_file.get()) *
                                                sizeof(std::int16_t));
}

core::Status WavWriter::finish() {
    if (!m_file) return core::success();
    std::array<std::uint8_t, 8> sizes{};
    put_u32(&sizes[0], 36 + m_data_bytes);
    put_u32(&sizes[4], m_data_bytes);
    std::fseek(m_file.get(), 4, SEEK_SET);
    std::fwrite(&sizes[0], 1, 4, m_file.get());
    std::fseek(m_file.get(), 40, SEEK_SET);
    std::fwrite(&sizes[4], 1, 4, m_file.get());
    const bool ok = std::fflush(m_file.get()) == 0;
    m_file.reset();
    if (!ok) return core::Error{"capture: cannot finish the sound file"};
    return core::success();
}

}  // namespace io
