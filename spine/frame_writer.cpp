// The capture's PNG writer thread.
#include "spine/frame_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "io/png.h"
#include "gfx2d/video.h"

namespace spine {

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

bool FrameWriter::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    return !m_failed;
}

void FrameWriter::run() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting > 0 || m_closing; });
        if (m_waiting == 0) return;  // closing, and everything is written
        const Frame& frame = m_frames[m_oldest];
        // The oldest frame stays counted while it is encoded, so write()
        // cannot reuse its slot.
        lock.unlock();
        write_file(frame);
        lock.lock();
        m_oldest = (m_oldest + 1) % kWaitingFrames;
        --m_waiting;
        m_changed.notify_all();
    }
}

void FrameWriter::write_file(const Frame& frame) {
    const auto png = io::encode_png_indexed(gfx2d::kScreenWidth, gfx2d::kScreenHeight, frame.picture, frame.palette);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", frame.number);
    std::ofstream out(std::filesystem::path(m_directory) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) m_failed = true;
}

}  // namespace spine
