// Capture to PNG frames and WAV, or to a video through ffmpeg.
#include "spine/capture.h"

#include <array>
#include <chrono>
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
        fs::create_directories(path, error);
        if (!fs::is_directory(path, error)) return core::Error{"capture: cannot make the directory '" + path + "'"};
        capture->m_directory = path;
        capture->m_frame_writer = std::make_unique<FrameWriter>(path);
        auto wav = io::WavWriter::create((fs::path(path) / "audio.wav").string(), io::kSampleRate, 2);
        if (!wav) return core::Error{wav.error()};
        capture->m_wav.emplace(std::move(wav).value());
    }

    capture->m_timeline = std::fopen(timeline.c_str(), "w");
    if (!capture->m_timeline) return core::Error{"capture: cannot write '" + timeline + "'"};
    capture->m_timeline_path = timeline;
    std::fputs("frame\ttime\torder\trow\teffect\tevents\n", capture->m_timeline);
    capture->m_started = now_seconds();
    return capture;
}

Capture::~Capture() {
    if (m_timeline) std::fclose(m_timeline);
    // A video that was never finished is removed by its encoder; its
    // timeline goes with it, so neither stands in the way of the next try.
    if (m_video && !m_finished) {
        std::error_code error;
        fs::remove(m_timeline_path, error);
    }
}

void Capture::on_event(const core::Effect& effect, const core::SyncEvent& event) {
    if (!m_events.empty()) m_events += ' ';
    m_events += std::string(effect.name) + "@" + std::to_string(event.order) + ":" + std::to_string(event.row) +
                "/" + std::to_string(event.parameter);
}

void Capture::on_picture(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette) {
    // The position the frame's update saw: sound for this picture is
    // rendered only below.
    const io::MusicPosition position = io::position();
    const double time = static_cast<double>(m_frames) / kCaptureRate;
    if (!m_loading && !m_start_seconds && io::playing()) m_start_seconds = io::position_seconds();
    if (m_loading || position.order == io::kNoPosition) {
        std::fprintf(m_timeline, "%ld\t%.6f\t-\t-\t-\t%s\n", m_frames, time, m_events.c_str());
    } else {
        std::fprintf(m_timeline, "%ld\t%.6f\t%u\t%u\t%s\t%s\n", m_frames, time, position.order, position.row,
                     m_current ? m_current : "-", m_events.c_str());
    }
    m_events.clear();

    write_frame(picture, palette);
    io::render(m_sound);
    if (m_wav) m_wav->write(m_sound);
    if (m_video && !m_video->write(m_rgb, m_sound)) m_failed = true;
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

core::Status Capture::finish() {
    m_finished = true;
    if (m_timeline) std::fclose(m_timeline);
    m_timeline = nullptr;
    core::Status sound = m_wav ? m_wav->finish() : core::success();
    if (m_frame_writer && !m_frame_writer->finish()) m_failed = true;
    m_wav.reset();
    if (m_video) {
        // The encoder is at most a few pictures behind the drawing.
        std::fprintf(stderr, "\rcapture: %ld frames, finishing the video%40s", m_frames, "");
        std::fflush(stderr);
        sound = m_video->finish();
        m_video.reset();
        if (!sound) {
            std::error_code error;
            fs::remove(m_timeline_path, error);  // the video it described is gone
        }
    }
    std::fprintf(stderr, "\rcapture: %ld frames written%40s\n", m_frames, "");
    if (!sound) return sound;
    if (m_failed) return core::Error{"capture: some frames could not be written to '" + m_path + "'"};
    return core::success();
}

}  // namespace spine
