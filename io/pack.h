// The pack file: every data file of the demo in one uncompressed archive.
//
// Layout (unsigned 32-bit little-endian): a 4-byte header (a signature,
// not interpreted when read), the entry count N, N directory entries of 80
// bytes (data offset, size, 8 reserved bytes, a 64-byte NUL-terminated
// name), then the files' bytes. Names are looked up by their last path
// component without regard to ASCII case, so "data/demo.cfg" finds
// "demo.cfg".
//
// The reader checks the count and every entry against the file's size when
// it mounts, and reads never leave an entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace io {

constexpr std::size_t kPackHeaderSize = 8;
constexpr std::size_t kPackEntrySize = 80;
constexpr std::size_t kPackNameSize = 64;  // with its terminator
constexpr std::uint32_t kPackSignature = 0x4B50555A;  // "ZUPK" in file order
constexpr std::uint32_t kMissingSize = 0xFFFFFFFF;

enum class SeekMode { Set = 0, Current = 1, FromEnd = 2 };

// An open file inside the pack: the index of its entry. The read position
// lives in the entry, so everybody who opens a file shares one position.
struct FileHandle {
    std::size_t entry = 0;
};

class Pack {
public:
    // Opens and checks the pack; the error names the file and the problem.
    static core::Result<Pack> mount(const std::string& path);

    std::optional<FileHandle> open(std::string_view name);
    // Reads up to dest.size() bytes, clipped at the entry's end; returns
    // the count read and advances the read position by it.
    std::size_t read(FileHandle file, std::span<std::uint8_t> dest);
    // Set: position = offset; Current: += offset; FromEnd: size - offset.
    void seek(FileHandle file, std::int64_t offset, SeekMode mode);
    std::uint32_t tell(FileHandle file) const;
    std::uint32_t size(FileHandle file) const;
    void close(FileHandle) {}

    // kMissingSize when the name is not in the pack.
    std::uint32_t size_of(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name).has_value(); }
    // Every entry's name, in directory order.
    std::vector<std::string_view> names() const;

    std::optional<std::vector<std::uint8_t>> load(std::string_view name);
    std::optional<std::string> load_text(std::string_view name);

    const std::string& path() const { return m_path; }

private:
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t position = 0;
        std::string name;
    };
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::optional<std::size_t> find(std::string_view name) const;

    std::string m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::vector<Entry> m_entries;
};

// The last component of a path: after the last "/" or "\" that is not its
// first character.
std::string_view last_component(std::string_view path);

// The pack writer: files in name order, so equal inputs give equal bytes.
struct PackFile {
    std::string name;
    std::vector<std::uint8_t> data;
};
// Refuses names over 63 characters and names equal without regard to case.
core::Result<std::vector<std::uint8_t>> write_pack(std::vector<PackFile> files);

// The program's mounted pack.
core::Status mount(const std::string& path);
void unmount();
bool mounted();
Pack& pack();

}  // namespace io
