// POSIX file writes that count only what reached the file.
#include "io/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace io {

// The message is built from the error number alone, so callers pass errno straight after the
// failing call, before any other call can change it.
std::string cannot_write(const std::string& path, int error_number) {
    // std::error_code's message is safe on any thread, unlike strerror.
    return "cannot write '" + path + "': " + std::error_code(error_number, std::generic_category()).message();
}

core::Result<OutputFile> OutputFile::create(const std::string& path, Existing existing,
                                            const std::string& shown_as) {
    // Refuse adds O_EXCL, so open fails with EEXIST when the path already exists. Replace adds
    // O_TRUNC, so an existing file starts empty. Either way m_size starting at zero matches the
    // file. O_CLOEXEC keeps the descriptor out of child processes.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (existing == Existing::Refuse ? O_EXCL : O_TRUNC);
    OutputFile file;
    file.m_path = path;
    // An empty shown_as falls back to the path, so failure() always has a name to report.
    file.m_shown_as = shown_as.empty() ? path : shown_as;
    file.m_fd = ::open(path.c_str(), flags, 0666);
    // m_shown_as is already set, so the open error names the file. The object dropped here holds
    // -1, so its destructor closes nothing.
    if (file.m_fd < 0) return file.failure(errno);
    return file;
}

// The moved-from object is left holding -1, so its destructor's close() does nothing and the
// descriptor is closed exactly once.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_shown_as(std::move(other.m_shown_as)),
      m_size(other.m_size) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    // The current descriptor is closed before another is taken over. Its status is dropped because
    // assignment cannot report it.
    if (this != &other) {
        (void)close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_shown_as = std::move(other.m_shown_as);
        m_size = other.m_size;
    }
    return *this;
}

OutputFile::~OutputFile() { (void)close(); }

core::Error OutputFile::failure(int error_number) const { return core::Error{cannot_write(m_shown_as, error_number)}; }

core::Status OutputFile::append(std::span<const std::uint8_t> bytes) {
    // A closed or moved-from file reports EBADF instead of calling write on -1.
    if (m_fd < 0) return failure(EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // Example: 100 bytes are appended to a 40-byte file and the second write fails after 60
        // bytes. ftruncate cuts the file back to 40 and lseek puts the next append at 40, so
        // m_size stays 40. If the cut fails, the 60 bytes stay and m_size becomes 100.
        if (written <= 0) {
            // A write that took no bytes without a reason is a full disk.
            const int error_number = written < 0 ? errno : ENOSPC;
            // Cut back to the last whole append; a file cut shorter needs
            // no room, so this works on a full disk too.
            if (done > 0 && ::ftruncate(m_fd, static_cast<off_t>(m_size)) == 0) {
                (void)::lseek(m_fd, static_cast<off_t>(m_size), SEEK_SET);
            } else if (done > 0) {
                m_size += done;  // the part stays: count it, so the size is still true
            }
            return failure(error_number);
        }
        done += static_cast<std::size_t>(written);
    }
    // m_size advances only once every byte has reached the file.
    m_size += done;
    return core::success();
}

core::Status OutputFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (m_fd < 0) return failure(EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) continue;
        // Unlike append, a failed pwrite is not undone: bytes already rewritten stay, and m_size
        // is left unchanged.
        if (written <= 0) return failure(written < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(written);
    }
    // A write past the end grows the file, so m_size takes the larger end. For example, 8 bytes at
    // offset 40 of a 44-byte file give 48.
    if (offset + done > m_size) m_size = offset + done;
    return core::success();
}

core::Status OutputFile::truncate(std::uint64_t size) {
    if (m_fd < 0) return failure(EBADF);
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return failure(errno);
    // Moving the write position to the new end makes the next append, which uses write rather than
    // pwrite, continue there. Without it, the append would land at the old position past a
    // shortened end and leave a gap of zeros.
    if (::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0) return failure(errno);
    m_size = size;
    return core::success();
}

core::Status OutputFile::close() {
    if (m_fd < 0) return core::success();
    const int closed = ::close(std::exchange(m_fd, -1));
    // m_fd is set to -1 before ::close runs, so a second close() returns success whatever
    // happened. An EINTR is reported as success.
    if (closed != 0 && errno != EINTR) return failure(errno);
    return core::success();
}

}  // namespace io
