// WAV writer: 16-bit PCM streamed to a file; the sizes in the header are
// filled in when the writer finishes, and always tell what the file holds.
// The reader takes 16-bit PCM back (what the writer wrote, or a
// recorder's file).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

struct WavSound {
    int sample_rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Reads a 16-bit PCM WAV file; fails with one line naming the file when it
// is missing, not RIFF/WAVE, not 16-bit PCM or its data runs past its end
// (a data chunk cut short is read up to the end of the file).
core::Result<WavSound> read_wav(const std::string& path);

}  // namespace io
