// What an audio device is playing now, from what its callback rendered and
// when: the position the demo's pictures follow.
//
// The device asks for a buffer when it has room for one; what the callback
// renders then is heard from that moment plus the output's latency, at the
// sample rate, until the buffer has played. Within a buffer the heard
// frame advances with the clock, so a long buffer (which a busy machine
// needs) does not make the position move in whole-buffer steps. Marks
// taken while rendering map a heard frame to the module's (order, row).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace io {

// A position mark is taken every this many frames while rendering: 5.8 ms,
// finer than a row by far.
constexpr int kMarkFrames = 256;

class HeardTimeline {
public:
    // `latency`: seconds from a callback's start to its first frame being heard.
    explicit HeardTimeline(double latency = 0.0) : m_latency(latency) {}
    // For the buffers added from now on.
    void set_latency(double latency) { m_latency = latency; }

    // Forgets what was rendered (a load or a seek): `position` (order in the
    // low word, row in the high word) is heard until the next buffer plays.
    void reset(std::uint32_t position);
    // A callback that started at `seconds` rendered the next buffer of
    // `frames` frames; marks[i] is the position at its frame i x kMarkFrames.
    void add_buffer(double seconds, std::size_t frames, std::span<const std::uint32_t> marks);
    // The position being heard at `seconds` (same clock as add_buffer).
    std::uint32_t heard(double seconds) const;
    // The frame being heard at `seconds`, counted from the last reset.
    std::uint64_t heard_frame(double seconds) const;

private:
    struct Buffer {
        double plays_at = 0.0;
        std::uint64_t first_frame = 0;
        std::uint64_t frames = 0;
    };
    struct Mark {
        std::uint64_t frame = 0;
        std::uint32_t position = 0;
    };
    // Enough history for buffers queued behind a latency of a few hundred
    // milliseconds.
    static constexpr std::size_t kBufferHistory = 32;

    const Buffer* playing(double seconds) const;
    static constexpr std::size_t kMarkHistory = 512;

    double m_latency = 0.0;
    std::uint32_t m_base = 0xFFFFFFFF;
    std::array<Buffer, kBufferHistory> m_buffers{};
    std::size_t m_buffer_count = 0;  // total added since the reset; the ring holds the last ones
    std::array<Mark, kMarkHistory> m_marks{};
    std::size_t m_mark_count = 0;
    std::uint64_t m_next_frame = 0;
};

}  // namespace io
