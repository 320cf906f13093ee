// Capture to PNG frames and WAV, or to a video through ffmpeg.
#include "spine/capture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/log.h"
#include "gfx2d/video.h"

namespace spine {
namespace {

namespace fs = std::filesystem;

constexpr int kProgressEvery = 35;  // pictures between progress lines
// An estimate from the first moments would swing wildly: it waits for this
// much of the run and of the wall-clock time.
constexpr double kEstimateFromFraction = 0.05;
constexpr double kEstimateFromSeconds = 2.0;

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

constexpr const char* kVideoExtensions[] = {".mp4", ".mkv", ".webm"};
// Extensions a video tool would take for a video: a user who names one
// wants a video, not a directory of that name.
constexpr const char* kOtherVideoExtensions[] = {
    ".avi", ".mov", ".gif", ".apng", ".flv", ".wmv", ".asf", ".mpg", ".mpeg", ".m2ts", ".mts", ".ts",
    ".m4v", ".ogv", ".ogg", ".3gp", ".mxf", ".vob", ".divx", ".y4m", ".h264", ".hevc", ".av1",
};
constexpr const char* kCaptureFileNames[] = {"audio.wav", "timeline.tsv"};
constexpr char kFramePrefix[] = "frame-";
constexpr char kFrameSuffix[] = ".png";
constexpr char kTimelineName[] = "timeline.tsv";
constexpr char kTimelineSuffix[] = ".timeline.tsv";
constexpr char kSoundName[] = "audio.wav";
constexpr char kTimelineHeader[] = "frame\ttime\torder\trow\teffect\tevents\n";
// Rows whose ends are remembered, to cut the timeline back to the frames
// on disk: more than can wait unwritten in the frame writer.
constexpr std::size_t kRememberedRows = FrameWriter::kWaitingFrames + 8;

// The signals that stop a capture, with the names its last line gives.
struct StopSignal {
    int number;
    const char* name;
};
constexpr StopSignal kStopSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
// One capture at a time runs in a process; a handler may touch only this.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int number) {
    // A second signal while the capture finishes changes nothing: the
    // video is still ended properly.
    if (g_stop_signal == 0) g_stop_signal = number;
}

// Installed before the video layer starts, so SDL, which only takes
// signals nobody handles, leaves them to the capture. They stay until the
// process ends: a signal in the moment between the capture's end and the
// exit must not kill a process whose files are already finished.
void handle_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const StopSignal& stop : kStopSignals) sigaction(stop.number, &action, nullptr);
}

const char* signal_name(int number) {
    for (const StopSignal& stop : kStopSignals) {
        if (stop.number == number) return stop.name;
    }
    return "a signal";
}

// The directories that making `directory` would make, the deepest first.
std::vector<std::string> missing_directories(const fs::path& directory) {
    std::vector<std::string> missing;
    std::error_code error;
    fs::path at = fs::absolute(directory, error).lexically_normal();
    if (!at.has_filename()) at = at.parent_path();  // "frames/" is "frames"
    while (!at.empty() && !fs::exists(at, error)) {
        missing.push_back(at.string());
        if (at == at.parent_path()) break;
        at = at.parent_path();
    }
    return missing;
}

std::string lower_case(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The lower-case extension of the path's last component, with its dot.
std::string extension_of(const std::string& path) { return lower_case(fs::path(path).extension().string()); }

// How many files of an earlier capture the directory holds.
std::size_t earlier_capture_files(const fs::path& directory) {
    std::error_code error;
    std::size_t count = 0;
    for (const auto& item : fs::directory_iterator(directory, error)) {
        const std::string name = item.path().filename().string();
        for (const char* capture_file : kCaptureFileNames) {
            if (name == capture_file) ++count;
        }
        if (name.starts_with(kFramePrefix) && name.ends_with(kFrameSuffix)) ++count;
    }
    return count;
}

bool ffmpeg_available() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

}  // namespace

CaptureKind capture_kind(const std::string& path) {
    const std::string extension = extension_of(path);
    for (const char* video : kVideoExtensions) {
        if (extension == video) return CaptureKind::Video;
    }
    for (const char* other : kOtherVideoExtensions) {
        if (extension == other) return CaptureKind::UnsupportedVideo;
    }
    return CaptureKind::Frames;
}

std::string video_timeline_path(const std::string& video) {
    return (fs::path(video).parent_path() / fs::path(video).stem()).string() + kTimelineSuffix;
}

core::Result<std::unique_ptr<Capture>> Capture::open(const std::string& path, int scale,
                                                     std::optional<long> frame_limit) {
    std::unique_ptr<Capture> capture(new Capture());
    capture->m_kind = capture_kind(path);
    capture->m_path = path;
    capture->m_scale = scale < 1 ? 1 : scale;
    capture->m_frame_limit = frame_limit;
    capture->m_sound.resize(static_cast<std::size_t>(kCaptureFramesPerPicture) * 2);
    std::error_code error;
    std::string timeline = (fs::path(path) / kTimelineName).string();

    if (capture->m_kind == CaptureKind::UnsupportedVideo) {
        return core::Error{"capture: '" + path +
                           "' names a kind of video this program does not write; use .mp4, .mkv or .webm, "
                           "or a directory for PNG frames"};
    }
    if (capture->m_kind == CaptureKind::Video) {
        timeline = video_timeline_path(path);
        for (const std::string& existing : {path, timeline}) {
            if (fs::exists(existing, error)) {
                return core::Error{"capture: '" + existing + "' already exists; remove it or choose another name"};
            }
        }
        if (!ffmpeg_available()) {
            return core::Error{"capture: ffmpeg is not installed; it is needed to write '" + path + "'"};
        }
        const fs::path parent = fs::absolute(path, error).parent_path();
        capture->m_made_directories = missing_directories(parent);
        fs::create_directories(parent, error);
        capture->m_directory = parent.string();
        auto video = VideoEncoder::start(path, gfx2d::kScreenWidth, gfx2d::kScreenHeight, kCaptureRate,
                                         capture->m_scale, io::kSampleRate);
        if (!video) return core::Error{video.error()};
        capture->m_video = std::move(video).value();
    } else {
        if (fs::exists(path, error) && !fs::is_directory(path, error)) {
            return core::Error{"capture: '" + path +
                               "' is a file; the path must be a new or empty directory for PNG frames, "
                               "or a video file ending in .mp4, .mkv or .webm"};
        }
        if (const std::size_t earlier = earlier_capture_files(path); earlier > 0) {
            return core::Error{"capture: '" + path + "' already holds a capture: " + std::to_string(earlier) +
                               (earlier == 1 ? " file" : " files") +
                               " (frame-*.png, audio.wav, timeline.tsv); choose an empty or new directory"};
        }
        capture->m_made_directories = missing_directories(path);
        fs::create_directories(path, error);
        if (!fs::is_directory(path, error)) return core::Error{"capture: cannot make the directory '" + path + "'"};
        capture->m_directory = path;
        capture->m_frame_writer = std::make_unique<FrameWriter>(path);
        auto wav = io::WavWriter::create((fs::path(path) / kSoundName).string(), io::kSampleRate, 2);
        if (!wav) return core::Error{"capture: " + wav.error()};
        capture->m_wav.emplace(std::move(wav).value());
    }

    auto timeline_file = io::OutputFile::create(timeline);
    if (!timeline_file) return core::Error{"capture: " + timeline_file.error()};
    capture->m_timeline.emplace(std::move(timeline_file).value());
    capture->m_timeline_path = timeline;
    const std::string_view header(kTimelineHeader);
    if (const core::Status written = capture->m_timeline->append(
            {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()});
        !written) {
        return core::Error{"capture: " + written.error()};
    }
    capture->m_started = now_seconds();
    g_stop_signal = 0;
    handle_stop_signals();
    return capture;
}

Capture::~Capture() {
    if (!m_finished) remove_what_was_written();
}

// A start-up that failed after the capture opened: nothing of this run
// stays in the way of the next try, and nothing else is touched. Every
// file removed here was made by this run (made only where none was).
void Capture::remove_what_was_written() {
    m_frame_writer.reset();  // its last frames are on disk before they go
    const bool made_sound = m_wav.has_value();
    m_wav.reset();
    const bool made_timeline = m_timeline.has_value();
    m_timeline.reset();
    m_video.reset();  // stops ffmpeg and removes the video
    std::error_code error;
    if (m_kind == CaptureKind::Frames) {
        for (long frame = 0; frame < m_frames; ++frame) {
            fs::remove(fs::path(m_directory) / frame_file_name(frame), error);
        }
        if (made_sound) fs::remove(fs::path(m_directory) / kSoundName, error);
    }
    if (made_timeline) fs::remove(m_timeline_path, error);
    // Only an empty directory is removed: whatever else is in it stays.
    for (const std::string& directory : m_made_directories) fs::remove(directory, error);
}

int Capture::interrupted_by() { return g_stop_signal; }

bool Capture::stopped() const {
    return m_error || m_video_gave_up || (m_frame_writer && m_frame_writer->failed()) || interrupted_by() != 0;
}

void Capture::fail(const std::string& message) {
    if (!m_error) m_error = message;  // the first failure is the one to tell
}

void Capture::write_row(const std::string& row) {
    const core::Status written =
        m_timeline->append({reinterpret_cast<const std::uint8_t*>(row.data()), row.size()});
    if (!written) {
        fail("capture: " + written.error());
        return;
    }
    m_row_ends.push_back(m_timeline->size());
    if (m_row_ends.size() > kRememberedRows) m_row_ends.pop_front();
}

void Capture::on_event(const core::Effect& effect, const core::SyncEvent& event) {
    if (!m_events.empty()) m_events += ' ';
    m_events += std::string(effect.name) + "@" + std::to_string(event.order) + ":" + std::to_string(event.row) +
                "/" + std::to_string(event.parameter);
}

void Capture::on_picture(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) {
    // Nothing more once a write has failed: the frame loop leaves at its
    // next turn. (Pictures shown while start-up goes on are not kept.)
    if (m_error || m_video_gave_up || (m_frame_writer && m_frame_writer->failed())) return;
    // The position the frame's update saw: sound for this picture is
    // rendered only below.
    const io::MusicPosition position = io::position();
    const double time = static_cast<double>(m_frames) / kCaptureRate;
    if (!m_loading && !m_start_seconds && io::playing()) m_start_seconds = io::position_seconds();
    char fields[128];
    if (m_loading || position.order == io::kNoPosition) {
        std::snprintf(fields, sizeof fields, "%ld\t%.6f\t-\t-\t-\t", m_frames, time);
    } else {
        std::snprintf(fields, sizeof fields, "%ld\t%.6f\t%u\t%u\t%s\t", m_frames, time, position.order,
                      position.row, m_current ? m_current : "-");
    }
    m_row.assign(fields).append(m_events).append("\n");
    m_events.clear();
    write_row(m_row);
    if (m_error) return;  // a picture without its row is not kept

    write_frame(picture, palette);
    io::render(m_sound);
    if (m_wav) {
        if (const core::Status written = m_wav->write(m_sound); !written) fail("capture: " + written.error());
    }
    if (m_video && !m_video->write(m_rgb, m_sound)) m_video_gave_up = true;
    ++m_frames;
    if (m_frames % kProgressEvery == 0) report_progress(position);
}

void Capture::write_frame(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) {
    if (m_kind == CaptureKind::Video) {
        m_rgb.resize(static_cast<std::size_t>(gfx2d::kScreenPixels) * 3);
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const std::uint32_t colour = palette[picture[i]];
            m_rgb[i * 3] = static_cast<std::uint8_t>(colour >> 16);
            m_rgb[i * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
            m_rgb[i * 3 + 2] = static_cast<std::uint8_t>(colour);
        }
        return;  // encoded with its sound, below
    }
    std::array<std::uint8_t, 768> rgb{};
    for (std::size_t i = 0; i < 256; ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(palette[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(palette[i]);
    }
    m_frame_writer->write(m_frames, picture, rgb);
}

void Capture::report_progress(io::MusicPosition position) {
    const double elapsed = now_seconds() - m_started;
    if (position.order == io::kNoPosition || m_loading) {
        std::fprintf(stderr, "\rcapture: %ld frames, loading, %.0f s elapsed%24s", m_frames, elapsed, "");
        std::fflush(stderr);
        return;
    }
    // How much of the run is done: by pictures when their number is
    // limited, else by the music's time between where this run started
    // and the end of the timeline (rows alone would mislead: the opening
    // orders play at a slower tempo).
    double fraction = 0.0;
    if (m_frame_limit && *m_frame_limit > 0) {
        fraction = static_cast<double>(m_frames - m_loading_frames) / static_cast<double>(*m_frame_limit);
    } else if (m_start_seconds && m_end_seconds > *m_start_seconds) {
        fraction = (io::position_seconds() - *m_start_seconds) / (m_end_seconds - *m_start_seconds);
    }
    char estimate[64] = "estimating";
    if (fraction >= kEstimateFromFraction && fraction < 1.0 && elapsed >= kEstimateFromSeconds) {
        std::snprintf(estimate, sizeof estimate, "about %.0f s to go", elapsed * (1.0 - fraction) / fraction);
    }
    std::fprintf(stderr, "\rcapture: %ld frames, order %u row %u, %.0f s elapsed, %s      ", m_frames,
                 position.order, position.row, elapsed, estimate);
    std::fflush(stderr);
}

// After a failed write the frames on disk, the sound and the timeline may
// each hold a few pictures more than the others: all three are cut back to
// the pictures they all hold. Returns how many that is.
long Capture::keep_agreeing_pictures() {
    long kept = m_frames;
    if (m_frame_writer) kept = std::min(kept, m_frame_writer->written());
    if (m_wav) kept = std::min(kept, static_cast<long>(m_wav->frames() / kCaptureFramesPerPicture));
    if (kept == m_frames) return kept;
    std::error_code error;
    for (long frame = kept; frame < m_frames; ++frame) {
        fs::remove(fs::path(m_directory) / frame_file_name(frame), error);
    }
    if (m_wav) {
        const core::Status cut = m_wav->keep_frames(static_cast<std::uint64_t>(kept) * kCaptureFramesPerPicture);
        if (!cut) fail("capture: " + cut.error());
    }
    // The timeline ends after row kept - 1, or after its header; the ends
    // remembered are those of the last rows.
    const long first_remembered = m_frames - static_cast<long>(m_row_ends.size());
    std::optional<std::uint64_t> end;
    if (kept == 0) end = std::string_view(kTimelineHeader).size();
    if (kept > first_remembered) end = m_row_ends[static_cast<std::size_t>(kept - 1 - first_remembered)];
    if (m_timeline && end) {
        const core::Status cut = m_timeline->truncate(*end);
        if (!cut) fail("capture: " + cut.error());
    }
    return kept;
}

core::Status Capture::finish() {
    m_finished = true;
    long written = m_frames;
    if (m_frame_writer) {
        if (const core::Status frames = m_frame_writer->finish(); !frames) fail("capture: " + frames.error());
        written = keep_agreeing_pictures();
    }
    if (m_wav) {
        if (const core::Status sound = m_wav->finish(); !sound) fail("capture: " + sound.error());
        m_wav.reset();
    }
    if (m_timeline) {
        if (const core::Status closed = m_timeline->close(); !closed) fail("capture: " + closed.error());
        m_timeline.reset();
    }
    if (m_video) {
        // The encoder is at most a few pictures behind the drawing.
        std::fprintf(stderr, "\rcapture: %ld frames, finishing the video%40s", m_frames, "");
        std::fflush(stderr);
        const core::Status video = m_video->finish();
        m_video.reset();
        if (!video) {
            // When ffmpeg stopped taking pictures, that is the failure to
            // tell; else the first write that failed here.
            if (m_video_gave_up || !m_error) m_error = video.error();
            written = 0;
            std::error_code error;
            fs::remove(m_timeline_path, error);  // the video it described is gone
        }
    }
    if (m_error) {
        std::fprintf(stderr, "\rcapture: stopped after %ld frames, %ld kept%40s\n", m_frames, written, "");
        return core::Error{*m_error};
    }
    if (const int signal = interrupted_by(); signal != 0) {
        std::fprintf(stderr, "\rcapture: interrupted by %s, %ld frames written%40s\n", signal_name(signal), written,
                     "");
    } else {
        std::fprintf(stderr, "\rcapture: %ld frames written%40s\n", written, "");
    }
    return core::success();
}

}  // namespace spine
