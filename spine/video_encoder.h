// A capture's video, encoded in one pass while the demo draws: ffmpeg runs
// as a child process and reads the pictures on its standard input and the
// sound on a second pipe. ffmpeg reads its two inputs in turn (and at the
// start reads a little of each before going on), so each pipe has a
// writer thread of its own with a queue: the drawing thread hands over a
// picture and its sound and goes on, waiting only when ffmpeg has fallen
// two seconds of pictures behind. At the end both pipes are closed at
// once: ffmpeg may be waiting for the end of either.
//
// ffmpeg runs in a process group of its own, so a Ctrl-C in the terminal
// reaches only the demo, which then ends the video with what was drawn.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"

namespace spine {

// Video and sound codecs by the file's extension (".mp4", ".mkv", ".webm",
// in any case): H.264 with AAC, H.264 with FLAC, VP9 with Opus.
std::vector<std::string> encoder_arguments(const std::string& path, int width, int height, int rate, int scale,
                                           int sample_rate);

// Writes what it is given to a pipe on a thread of its own. Waits for room
// when more than `capacity` bytes are queued; once a write fails (the
// reader is gone) it takes nothing more.
class PipeWriter {
public:
    PipeWriter(int fd, std::size_t capacity);
    // Writes the rest, then closes the pipe.
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    bool push(std::span<const std::uint8_t> bytes);
    // Asks the thread to write the rest and close the pipe, and returns.
    void end();
    // Ends, and waits until the pipe is closed; false when a write failed.
    bool close();

private:
    void run();

    int m_fd;
    std::size_t m_capacity;
    std::mutex m_mutex;  // guards what follows
    std::condition_variable m_changed;
    std::vector<std::uint8_t> m_pending;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;  // last: starts when everything above is ready
};

class VideoEncoder {
public:
    // Starts ffmpeg writing `path`, which must not exist: pictures of
    // width × height RGB (three bytes a pixel) at `rate` a second, scaled
    // up `scale` times with nearest neighbour; interleaved 16-bit stereo at
    // `sample_rate`.
    static core::Result<std::unique_ptr<VideoEncoder>> start(const std::string& path, int width, int height,
                                                             int rate, int scale, int sample_rate);
    // An encoder that is not finished is stopped, and its file removed
    // (the file is this run's own: it did not exist before).
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // One picture and the sound that plays with it. False from the first
    // write ffmpeg did not take (it has exited, or given up).
    bool write(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> interleaved);

    // Ends both inputs and waits for ffmpeg to write the rest; a video
    // ffmpeg could not finish is removed.
    core::Status finish();

private:
    VideoEncoder() = default;
    bool close_pipes();
    int wait_for_ffmpeg();

    std::string m_path;
    bool m_made = false;  // the file exists and is this run's until finished
    pid_t m_pid = -1;
    std::unique_ptr<PipeWriter> m_pictures;
    std::unique_ptr<PipeWriter> m_sound;
};

}  // namespace spine
