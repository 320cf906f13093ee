// The capture's PNG writer thread.
#include "spine/frame_writer.h"

#include <cstdio>
#include <filesystem>

#include "gfx2d/video.h"
#include "io/output_file.h"
#include "io/png.h"

namespace spine {
namespace {

// A frame is written under its name with this added, then renamed: a name
// no reader of frames takes for a frame.
constexpr char kPartSuffix[] = ".part";

}  // namespace

std::string frame_file_name(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", number);
    return name;
}

FrameWriter::FrameWriter(std::string directory) : m_directory(std::move(directory)), m_thread([this] { run(); }) {}

FrameWriter::~FrameWriter() { (void)finish(); }

void FrameWriter::write(long number, std::span<const std::uint8_t> picture,
                        std::span<const std::uint8_t, 768> palette_rgb8) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting < kWaitingFrames; });
    // The slot is free: the thread is done with it and no longer looks.
    Frame& frame = m_frames[(m_oldest + m_waiting) % kWaitingFrames];
    frame.number = number;
    frame.picture.assign(picture.begin(), picture.end());
    std::copy(palette_rgb8.begin(), palette_rgb8.end(), frame.palette.begin());
    ++m_waiting;
    m_changed.notify_all();
}

core::Status FrameWriter::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_failed) return core::Error{m_error};
    return core::success();
}

void FrameWriter::run() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting > 0 || m_closing; });
        if (m_waiting == 0) return;  // closing, and everything is written
        const Frame& frame = m_frames[m_oldest];
        // The oldest frame stays counted while it is encoded, so write()
        // cannot reuse its slot. After a failure frames are only dropped.
        lock.unlock();
        if (!m_failed) write_file(frame);
        lock.lock();
        m_oldest = (m_oldest + 1) % kWaitingFrames;
        --m_waiting;
        m_changed.notify_all();
    }
}

void FrameWriter::write_file(const Frame& frame) {
    namespace fs = std::filesystem;
    const auto png = io::encode_png_indexed(gfx2d::kScreenWidth, gfx2d::kScreenHeight, frame.picture, frame.palette);
    const std::string path = (fs::path(m_directory) / frame_file_name(frame.number)).string();
    const std::string part = path + kPartSuffix;
    // A part left by a run that was killed outright is this capture's own
    // name for this frame: it is replaced.
    auto file = io::OutputFile::create(part, io::Existing::Replace, path);
    core::Status status = file ? file->append(png) : core::Status{core::Error{file.error()}};
    if (file) {
        const core::Status closed = file->close();
        if (status && !closed) status = closed;
    }
    std::error_code error;
    if (status) {
        fs::rename(part, path, error);
        if (error) status = core::Error{io::cannot_write(path, error.value())};
    }
    if (status) {
        ++m_written;
        return;
    }
    fs::remove(part, error);
    m_error = status.error();
    m_failed = true;
}

}  // namespace spine
