// WAV writer: 16-bit stereo PCM streamed to a file; the sizes in the
// header are filled in when the writer finishes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "core/result.h"

namespace io {

class WavWriter {
public:
    static core::Result<WavWriter> create(const std::string& path, int sample_rate, int channels);
    void write(std::span<const std::int16_t> interleaved);
    // Writes the final sizes and closes the file.
    core::Status finish();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
    std::uint32_t m_data_bytes = 0;
};

}  // namespace io
