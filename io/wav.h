// WAV writer: 16-bit PCM streamed to a file; the sizes in the header are
// filled in when the writer finishes, and always tell what the file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"
#include "io/output_file.h"

namespace io {

class WavWriter {
public:
    // Makes a new file at `path`; one that exists is refused, untouched.
    static core::Result<WavWriter> create(const std::string& path, int sample_rate, int channels);
    // Appends whole sample frames, or nothing: after a failure (a full disk)
    // the file still ends on a whole frame and writes nothing more.
    [[nodiscard]] core::Status write(std::span<const std::int16_t> interleaved);
    // Keeps only the first `frames` sample frames.
    [[nodiscard]] core::Status keep_frames(std::uint64_t frames);
    // Writes the sizes of the data the file holds and closes it.
    [[nodiscard]] core::Status finish();

    // Sample frames (one sample of every channel) in the file.
    std::uint64_t frames() const;

private:
    WavWriter() = default;

    std::optional<OutputFile> m_file;
    int m_channels = 0;
    bool m_failed = false;
};

}  // namespace io
