// A file this run makes and appends to, that knows what it holds. Every
// append is whole or undone (the file is cut back to where it ended), so a
// full disk leaves whole records behind, never half a row or half a
// sample; and a failure names the file and the system's reason, once.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace io {

enum class Existing { Refuse, Replace };

class OutputFile {
public:
    // Makes `path`. With Existing::Refuse a file that is already there is
    // left alone and the call fails, so what a run removes or rewrites is
    // only ever its own. Failures name the file `shown_as` when `path` is
    // only a temporary name for it.
    static core::Result<OutputFile> create(const std::string& path, Existing existing = Existing::Refuse,
                                           const std::string& shown_as = {});
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Writes every byte at the end, or none: a short write is cut back.
    [[nodiscard]] core::Status append(std::span<const std::uint8_t> bytes);
    // Rewrites bytes the file already holds (a header's sizes).
    [[nodiscard]] core::Status write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Keeps the first `size` bytes.
    [[nodiscard]] core::Status truncate(std::uint64_t size);
    // Closes the file; the system's last word on what it buffered.
    [[nodiscard]] core::Status close();

    std::uint64_t size() const { return m_size; }
    const std::string& path() const { return m_path; }

private:
    OutputFile() = default;
    core::Error failure(int error_number) const;

    int m_fd = -1;
    std::string m_path;
    std::string m_shown_as;
    std::uint64_t m_size = 0;  // bytes the file holds
};

// "cannot write 'PATH': REASON", with the reason the system gives for the
// error number.
std::string cannot_write(const std::string& path, int error_number);

}  // namespace io
