// The heard position of a device, from its callbacks' times.
#include "io/music_timeline.h"

#include <algorithm>

#include "io/music.h"  // kSampleRate

namespace io {

void HeardTimeline::reset(std::uint32_t position) {
    m_base = position;
    m_buffer_count = 0;
    m_mark_count = 0;
    m_next_frame = 0;
}

void HeardTimeline::add_buffer(double seconds, std::size_t frames, std::span<const std::uint32_t> marks) {
    m_buffers[m_buffer_count++ % kBufferHistory] = {seconds + m_latency, m_next_frame, frames};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        m_marks[m_mark_count++ % kMarkHistory] = {m_next_frame + i * kMarkFrames, marks[i]};
    }
    m_next_frame += frames;
}

const HeardTimeline::Buffer* HeardTimeline::playing(double seconds) const {
    // Each buffer plays from its start time until it has run out, and the
    // next one begins where it ended, so the newest one that has begun is
    // the one heard (or the end of it, when the device is starved).
    const std::size_t kept = std::min(m_buffer_count, kBufferHistory);
    for (std::size_t i = 0; i < kept; ++i) {
        const Buffer& buffer = m_buffers[(m_buffer_count - 1 - i) % kBufferHistory];
        if (buffer.plays_at <= seconds) return &buffer;
    }
    return nullptr;
}

std::uint64_t HeardTimeline::heard_frame(double seconds) const {
    const Buffer* buffer = playing(seconds);
    if (!buffer) {
        // Nothing since the reset has begun to play, or only buffers older
        // than the history have: the oldest frame still known.
        const std::size_t kept = std::min(m_buffer_count, kBufferHistory);
        return kept > 0 ? m_buffers[(m_buffer_count - kept) % kBufferHistory].first_frame : 0;
    }
    const double played = (seconds - buffer->plays_at) * kSampleRate;
    return buffer->first_frame + static_cast<std::uint64_t>(std::min(played, static_cast<double>(buffer->frames)));
}

std::uint32_t HeardTimeline::heard(double seconds) const {
    if (m_mark_count == 0 || (!playing(seconds) && m_buffer_count <= kBufferHistory)) return m_base;
    const std::uint64_t frame = heard_frame(seconds);
    const std::size_t kept = std::min(m_mark_count, kMarkHistory);
    for (std::size_t i = 0; i < kept; ++i) {
        const Mark& mark = m_marks[(m_mark_count - 1 - i) % kMarkHistory];
        if (mark.frame <= frame) return mark.position;
    }
    return m_marks[(m_mark_count - kept) % kMarkHistory].position;  // older than the history
}

}  // namespace io
