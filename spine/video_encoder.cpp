// One-pass video encoding through ffmpeg, each input on its own pipe and
// writer thread.
#include "spine/video_encoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "io/output_file.h"

extern char** environ;

namespace spine {
namespace {

namespace fs = std::filesystem;

constexpr int kSoundDescriptor = 3;  // where ffmpeg finds the sound: "pipe:3"
constexpr int kFirstPrivateDescriptor = 10;
constexpr int kStereo = 2;
constexpr int kRgb = 3;  // bytes a pixel
// How far the drawing may run ahead of the encoder, in seconds of pictures:
// enough for ffmpeg's reading one input for a while before the other.
constexpr int kPicturesAhead = 2;
constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);

struct Codecs {
    const char* extension;
    const char* container;
    std::vector<std::string> video;
    std::vector<std::string> audio;
};

// H.264 at a low CRF keeps 1-pixel lines and dithering crisp; yuv420p is
// what every player expects, and at an even scale each 2 × 2 block of
// chroma covers exactly one picture pixel, so no colour bleeds. The
// "veryfast" preset keeps the encoder ahead of the drawing on two cores.
const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "12", "-pix_fmt", "yuv420p"};
// VP9 is far slower than H.264; its real-time mode keeps a whole run in
// minutes at a CRF that still keeps the pixels' edges.
const std::vector<std::string> kVp9 = {"-c:v",  "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
                                       "-crf",  "16",         "-b:v",      "0",        "-pix_fmt",  "yuv420p"};

const Codecs kCodecs[] = {
    {".mp4", "mp4", kH264, {"-c:a", "aac", "-b:a", "256k"}},
    {".mkv", "matroska", kH264, {"-c:a", "flac"}},
    {".webm", "webm", kVp9, {"-c:a", "libopus", "-b:a", "192k"}},
};

std::string lower_extension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// Moves a descriptor out of the low numbers, where the child's dup2 onto
// 0 and 3 could hit it, and keeps it from leaking into the child.
int private_descriptor(int fd) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstPrivateDescriptor);
    close(fd);
    return moved;
}

bool make_pipe(int (&ends)[2]) {
    if (pipe(ends) != 0) return false;
    ends[0] = private_descriptor(ends[0]);
    ends[1] = private_descriptor(ends[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::vector<std::string> encoder_arguments(const std::string& path, int width, int height, int rate, int scale,
                                           int sample_rate) {
    const std::string extension = lower_extension(path);
    const Codecs* codecs = &kCodecs[0];
    for (const Codecs& candidate : kCodecs) {
        if (extension == candidate.extension) codecs = &candidate;
    }
    const std::string factor = std::to_string(scale);
    std::vector<std::string> arguments = {
        // "-y": the file is the empty one this run made for it.
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", std::to_string(width) + "x" + std::to_string(height),
        "-framerate", std::to_string(rate), "-i", "pipe:0",
        "-f", "s16le", "-ar", std::to_string(sample_rate), "-ac", std::to_string(kStereo),
        "-i", "pipe:" + std::to_string(kSoundDescriptor),
        "-map", "0:v", "-map", "1:a",
        "-vf", "scale=iw*" + factor + ":ih*" + factor + ":flags=neighbor"};
    arguments.insert(arguments.end(), codecs->video.begin(), codecs->video.end());
    arguments.insert(arguments.end(), codecs->audio.begin(), codecs->audio.end());
    // "file:" keeps a name with a colon or a leading dash a plain file name.
    arguments.insert(arguments.end(), {"-f", codecs->container, "file:" + path});
    return arguments;
}

PipeWriter::PipeWriter(int fd, std::size_t capacity) : m_fd(fd), m_capacity(capacity), m_thread(&PipeWriter::run, this) {}

PipeWriter::~PipeWriter() { close(); }

bool PipeWriter::push(std::span<const std::uint8_t> bytes) {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending.size() < m_capacity || m_failed; });
        if (m_failed) return false;
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    }
    m_changed.notify_all();
    return true;
}

void PipeWriter::end() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
}

bool PipeWriter::close() {
    end();
    if (m_thread.joinable()) m_thread.join();
    const std::lock_guard lock(m_mutex);
    return !m_failed;
}

void PipeWriter::run() {
    std::vector<std::uint8_t> writing;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pending.empty() || m_closing; });
            if (m_pending.empty()) break;  // closing, and everything written
            writing.swap(m_pending);
        }
        m_changed.notify_all();  // room for the drawing thread
        const bool written = write_all(m_fd, writing.data(), writing.size());
        writing.clear();
        if (!written) {
            {
                const std::lock_guard lock(m_mutex);
                m_failed = true;
                m_pending.clear();
            }
            m_changed.notify_all();
            break;
        }
    }
    ::close(m_fd);
}

core::Result<std::unique_ptr<VideoEncoder>> VideoEncoder::start(const std::string& path, int width, int height,
                                                                 int rate, int scale, int sample_rate) {
    // The file is made here, and only if it does not exist, so what a
    // failed or stopped encoder removes is never a file that was there.
    auto made = io::OutputFile::create(path);
    if (!made) return core::Error{"capture: " + made.error()};
    (void)made->close();
    std::unique_ptr<VideoEncoder> encoder(new VideoEncoder());
    encoder->m_path = path;
    encoder->m_made = true;
    // An encoder that gives up must turn into a failed write and one line,
    // not a SIGPIPE that ends the process without a word.
    std::signal(SIGPIPE, SIG_IGN);

    int pictures[2] = {-1, -1};
    int sound[2] = {-1, -1};
    if (!make_pipe(pictures) || !make_pipe(sound)) {
        for (int fd : {pictures[0], pictures[1], sound[0], sound[1]}) {
            if (fd >= 0) close(fd);
        }
        return core::Error{"capture: cannot make the pipes to ffmpeg"};
    }
    const std::vector<std::string> arguments = encoder_arguments(path, width, height, rate, scale, sample_rate);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pictures[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sound[0], kSoundDescriptor);
    // A group of its own: the terminal's Ctrl-C goes to the foreground
    // group, which is the demo's, and the demo decides how the video ends.
    // SIGPIPE as ffmpeg expects it, not ignored as here.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const int spawned = posix_spawnp(&encoder->m_pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pictures[0]);
    close(sound[0]);
    if (spawned != 0) encoder->m_pid = -1;
    const std::size_t picture_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgb;
    encoder->m_pictures = std::make_unique<PipeWriter>(pictures[1], picture_bytes * kPicturesAhead * rate);
    encoder->m_sound = std::make_unique<PipeWriter>(sound[1], kUnbounded);
    if (spawned != 0) return core::Error{"capture: cannot start ffmpeg"};
    return encoder;
}

VideoEncoder::~VideoEncoder() {
    if (!m_made) return;
    // Not finished: a run that failed after the capture began. Stop the
    // encoder and leave no partial file in the way of the next try.
    if (m_pid >= 0) kill(m_pid, SIGKILL);
    close_pipes();
    if (m_pid >= 0) wait_for_ffmpeg();
    std::error_code error;
    fs::remove(m_path, error);
}

bool VideoEncoder::write(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> interleaved) {
    // The sound goes first: ffmpeg may want it before the picture.
    const bool sound =
        m_sound->push({reinterpret_cast<const std::uint8_t*>(interleaved.data()), interleaved.size_bytes()});
    return m_pictures->push(rgb) && sound;
}

bool VideoEncoder::close_pipes() {
    // Both end before either is waited for: ffmpeg may still be reading
    // one to its end before it takes the rest of the other, and waiting
    // for one pipe while holding back the other's end would wait for ever.
    if (m_pictures) m_pictures->end();
    if (m_sound) m_sound->end();
    const bool pictures = !m_pictures || m_pictures->close();
    const bool sound = !m_sound || m_sound->close();
    return pictures && sound;
}

int VideoEncoder::wait_for_ffmpeg() {
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

core::Status VideoEncoder::finish() {
    const bool written = close_pipes();
    const int exit_code = m_pid >= 0 ? wait_for_ffmpeg() : -1;
    m_made = false;  // finished: kept, or removed right here
    if (exit_code != 0 || !written) {
        std::error_code error;
        fs::remove(m_path, error);
        return core::Error{"capture: ffmpeg could not write '" + m_path + "'"};
    }
    return core::success();
}

}  // namespace spine
