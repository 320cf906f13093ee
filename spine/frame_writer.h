// PNG frames of a capture, encoded and written on a thread of their own so
// that zlib and the file system work while the next pictures are drawn.
// Frames reach the disk in the order they were given, and only a few wait
// at a time: when the writer falls behind, the drawing waits for it, so
// memory stays flat over a run of any length.
//
// Each frame is written under a temporary name and renamed when whole, so
// a frame file is complete or absent whatever stops the run. The first
// frame that cannot be written stops the writer: the frames before it
// stay, the ones after it are dropped.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"

namespace spine {

// "frame-NNNNNN.png" for frame `number`.
std::string frame_file_name(long number);

class FrameWriter {
public:
    static constexpr std::size_t kWaitingFrames = 8;

    // Writes "frame-NNNNNN.png" files into `directory`, which exists.
    explicit FrameWriter(std::string directory);
    ~FrameWriter();  // finishes first
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Copies the picture (palette indices) and its palette (r, g, b bytes)
    // and returns; waits only while kWaitingFrames frames are still unwritten.
    void write(long number, std::span<const std::uint8_t> picture, std::span<const std::uint8_t, 768> palette_rgb8);

    // True once a frame could not be written; safe to ask at any time.
    bool failed() const { return m_failed.load(); }
    // Frames on disk so far, all before the first that failed.
    long written() const { return m_written.load(); }

    // Waits until every frame is on disk and stops the thread; the first
    // failure, naming its file and the reason, when one could not be written.
    core::Status finish();

private:
    struct Frame {
        long number = 0;
        std::vector<std::uint8_t> picture;
        std::array<std::uint8_t, 768> palette{};
    };

    void run();
    void write_file(const Frame& frame);

    std::string m_directory;
    std::array<Frame, kWaitingFrames> m_frames;  // a ring: m_oldest, then m_waiting - 1 more
    std::size_t m_oldest = 0;
    std::size_t m_waiting = 0;
    bool m_closing = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_failed = false;
    std::atomic<long> m_written = 0;
    std::string m_error;  // the thread's alone until it has stopped
    std::thread m_thread;  // last: starts after everything it reads exists
};

}  // namespace spine
