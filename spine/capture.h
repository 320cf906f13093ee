// Deterministic capture: every picture the window is given, with the
// module's sound for the same 1/70 s, written as PNG frames and a WAV file
// or encoded by ffmpeg into a video as they come; and a timeline beside
// them ("timeline.tsv", or named after the video), which tells for each
// picture the module position, the current effect and the
// sync events that fired, so a demo maker can check the sync.
//
// The window clock is virtual while capturing: each picture is one 1/70 s
// step and nothing sleeps, so two captures of a run are byte-identical.
//
// How a capture ends, and what it leaves:
// - finished, or stopped by a signal (Ctrl-C, SIGTERM, a closed terminal):
//   every picture drawn so far, with its sound and timeline row; a video
//   is ended properly and plays;
// - a write that fails (a full disk, ffmpeg giving up): it stops at once;
//   the frames on disk, their sound and their rows agree, a video is
//   removed with its timeline;
// - a start-up that fails after the capture opened: nothing, neither files
//   nor the directories it made; what was there before stays untouched.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/effect.h"
#include "core/result.h"
#include "spine/frame_writer.h"
#include "spine/video_encoder.h"
#include "io/music.h"
#include "io/output_file.h"
#include "io/wav.h"

namespace spine {

constexpr int kCaptureRate = 70;  // pictures per second
constexpr int kCaptureFramesPerPicture = io::kSampleRate / kCaptureRate;  // 630 stereo frames

enum class CaptureKind { Frames, Video, UnsupportedVideo };

// A path ending in ".mp4", ".mkv" or ".webm", in any letter case, is a
// video; one ending in another video file's extension (".avi", ".mov",
// ".gif", …) is a video this program does not write; anything else is a
// directory of frames.
CaptureKind capture_kind(const std::string& path);

// Where a video's sync log goes: beside it, named after it
// ("demo.mp4" → "demo.timeline.tsv"), so two videos in one folder keep
// their own.
std::string video_timeline_path(const std::string& video);

class Capture {
public:
    // Prepares the output; a video needs ffmpeg on the PATH. Refuses, in one
    // line, to mix with or replace an earlier capture: a directory that
    // already holds frames, sound or a timeline, or a video file (or its
    // timeline) that exists. From here until the process ends, SIGINT,
    // SIGTERM and SIGHUP stop the capture instead of the process.
    static core::Result<std::unique_ptr<Capture>> open(const std::string& path, int scale,
                                                       std::optional<long> frame_limit);
    // A capture that was never finished (start-up failed) removes all it
    // wrote and the directories it made.
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Told of every picture (the frame observer of the video layer).
    void on_picture(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette);
    // Told of every sync event that fires.
    void on_event(const core::Effect& effect, const core::SyncEvent& event);
    // The loading bar's pictures have no position and no effect.
    void set_loading(bool loading) {
        m_loading = loading;
        m_loading_frames = m_frames;
    }
    // The effect that draws the pictures, and the end of the timeline, for
    // the progress line.
    void set_current(const char* effect) { m_current = effect; }
    void set_end(int order, int row) { m_end_seconds = io::seconds_at(order, row); }

    // True once the capture cannot go on: a write failed, or a signal came.
    // The frame loop then leaves, and the capture is finished.
    bool stopped() const;
    // The signal that stopped the capture, or 0.
    static int interrupted_by();

    // Ends every file and the video with the pictures drawn so far and says
    // in one line how many were written; the first failed write, naming
    // its file and the reason, when one failed.
    core::Status finish();

private:
    Capture() = default;
    void write_frame(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette);
    void write_row(const std::string& row);
    void fail(const std::string& message);
    long keep_agreeing_pictures();
    void remove_what_was_written();
    void report_progress(io::MusicPosition position);

    CaptureKind m_kind = CaptureKind::Frames;
    std::string m_path;
    std::string m_directory;
    int m_scale = 1;
    std::optional<long> m_frame_limit;
    long m_frames = 0;
    long m_loading_frames = 0;  // pictures before the frame loop
    bool m_loading = true;
    const char* m_current = nullptr;
    std::optional<double> m_start_seconds;  // the music's time at the first picture after loading
    double m_end_seconds = 0.0;              // and at the end of the timeline
    std::string m_events;
    std::string m_row;  // the timeline row being written, its room reused
    std::vector<std::int16_t> m_sound;
    std::vector<std::uint8_t> m_rgb;
    std::unique_ptr<FrameWriter> m_frame_writer;  // PNG frames, on a thread of their own
    std::optional<io::WavWriter> m_wav;
    std::optional<io::OutputFile> m_timeline;
    std::deque<std::uint64_t> m_row_ends;  // where the last rows end, to cut the timeline back
    std::unique_ptr<VideoEncoder> m_video;
    std::string m_timeline_path;
    std::vector<std::string> m_made_directories;  // the deepest first
    bool m_finished = false;
    double m_started = 0.0;
    std::optional<std::string> m_error;  // the first write that failed
    bool m_video_gave_up = false;        // ffmpeg took no more pictures
};

}  // namespace spine
