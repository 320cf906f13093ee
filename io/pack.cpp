// Pack file reader and writer.
#include "io/pack.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace io {
namespace {

// Reads four bytes at p as a little-endian value, the byte order of the pack layout.
std::uint32_t read_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Writes value little-endian into out[at] through out[at + 3], which must already exist;
// write_pack sizes the header and directory before calling it.
void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

core::Error pack_error(const std::string& path, const std::string& problem) {
    return core::Error{"pack: '" + path + "' " + problem};
}

// The program-wide pack behind mount(), unmount(), mounted() and pack(). It is empty until a mount
// succeeds.
std::optional<Pack> g_pack;

}  // namespace

// Scans from the end and stops before index 0, so a leading separator is kept. "/demo.cfg" stays
// whole, "data\\demo.cfg" gives "demo.cfg", and "data/" gives an empty view.
std::string_view last_component(std::string_view path) {
    for (std::size_t i = path.size(); i-- > 1;) {
        if (path[i] == '/' || path[i] == '\\') return path.substr(i + 1);
    }
    return path;
}

// Every check runs before the Pack is returned, so any returned pack has all its entries inside
// the file; read() relies on that.
core::Result<Pack> Pack::mount(const std::string& path) {
    Pack pack;
    pack.m_path = path;
    pack.m_file.reset(std::fopen(path.c_str(), "rb"));
    if (!pack.m_file) return core::Error{"failed to mount datafile '" + path + "'!"};
    std::FILE* file = pack.m_file.get();

    // The size is found by seeking to the end and asking ftell, then the file is rewound to read
    // the header from byte 0.
    if (std::fseek(file, 0, SEEK_END) != 0) return pack_error(path, "cannot be read");
    const long file_size_long = std::ftell(file);
    if (file_size_long < 0) return pack_error(path, "cannot be read");
    const auto file_size = static_cast<std::uint64_t>(file_size_long);
    std::rewind(file);

    std::uint8_t header[kPackHeaderSize];
    if (file_size < kPackHeaderSize || std::fread(header, 1, kPackHeaderSize, file) != kPackHeaderSize) {
        return pack_error(path, "is truncated: it has no complete header");
    }
    const std::uint32_t count = read_u32(header + 4);
    // Computed in 64 bits so a large count cannot wrap. For example, a count of 3 needs 8 + 3 × 80
    // = 248 bytes.
    const std::uint64_t directory_end = kPackHeaderSize + std::uint64_t{count} * kPackEntrySize;
    if (directory_end > file_size) {
        return pack_error(path, "is truncated: its directory of " + std::to_string(count) +
                                    " entries needs " + std::to_string(directory_end) +
                                    " bytes, the file has " + std::to_string(file_size));
    }

    // This allocation is bounded by the file size, because directory_end was checked against it
    // above.
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(count) * kPackEntrySize);
    if (std::fread(directory.data(), 1, directory.size(), file) != directory.size()) {
        return pack_error(path, "cannot be read");
    }
    pack.m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* raw = directory.data() + std::size_t{i} * kPackEntrySize;
        // The name starts at byte 16, after the offset, the size and 8 reserved bytes.
        const char* name = reinterpret_cast<const char*>(raw + 16);
        const std::size_t name_length = strnlen(name, kPackNameSize);
        // A name that fills all 64 bytes with no NUL is refused rather than read past its field.
        if (name_length == kPackNameSize) {
            return pack_error(path, "is damaged: entry " + std::to_string(i) + " has no terminated name");
        }
        Entry entry;
        entry.offset = read_u32(raw);
        entry.size = read_u32(raw + 4);
        entry.name.assign(name, name_length);
        // Computed in 64 bits so offset + size cannot wrap in 32. An entry ending exactly at the
        // file's end is accepted.
        if (std::uint64_t{entry.offset} + entry.size > file_size) {
            return pack_error(path, "is damaged: entry '" + entry.name + "' (offset " +
                                        std::to_string(entry.offset) + ", " + std::to_string(entry.size) +
                                        " bytes) lies outside the file of " + std::to_string(file_size) +
                                        " bytes");
        }
        pack.m_entries.push_back(std::move(entry));
    }
    // Duplicate names are not checked here; find() returns the first match in directory order.
    return pack;
}

std::vector<std::string_view> Pack::names() const {
    std::vector<std::string_view> names;
    for (const Entry& entry : m_entries) names.push_back(entry.name);
    return names;
}

// A linear scan comparing each entry case-insensitively with only the last component of the
// requested name.
std::optional<std::size_t> Pack::find(std::string_view name) const {
    const std::string_view component = last_component(name);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (core::equals_ignore_case(m_entries[i].name, component)) return i;
    }
    return std::nullopt;
}

std::optional<FileHandle> Pack::open(std::string_view name) {
    const auto index = find(name);
    if (!index) return std::nullopt;
    // Opening rewinds the entry's shared position, so opening a name a second time also moves any
    // earlier handle on it back to 0.
    m_entries[*index].position = 0;
    return FileHandle{*index};
}

std::size_t Pack::read(FileHandle file, std::span<std::uint8_t> dest) {
    Entry& entry = m_entries[file.entry];
    // A position past the end, which seek() allows, reads nothing instead of wrapping the unsigned
    // subtraction.
    const std::uint32_t left = entry.position < entry.size ? entry.size - entry.position : 0;
    const std::size_t n = std::min<std::size_t>(left, dest.size());
    if (n == 0) return 0;
    // Every entry shares one FILE, so each read seeks first. A failed seek returns 0 and leaves
    // the position unchanged.
    if (std::fseek(m_file.get(), static_cast<long>(entry.offset) + entry.position, SEEK_SET) != 0) return 0;
    const std::size_t got = std::fread(dest.data(), 1, n, m_file.get());
    // A short fread advances the position only by the bytes that arrived.
    entry.position += static_cast<std::uint32_t>(got);
    return got;
}

void Pack::seek(FileHandle file, std::int64_t offset, SeekMode mode) {
    Entry& entry = m_entries[file.entry];
    std::int64_t position = offset;
    if (mode == SeekMode::Current) position = std::int64_t{entry.position} + offset;
    if (mode == SeekMode::FromEnd) position = std::int64_t{entry.size} - offset;
    // The clamp keeps the result in 32 bits but not within the entry: seeking past the end is
    // kept, and later reads return 0. Examples: FromEnd 10 on a 100-byte entry gives 90, and
    // Current -50 from 20 gives 0.
    entry.position = static_cast<std::uint32_t>(std::clamp<std::int64_t>(position, 0, 0xFFFFFFFF));
}

std::uint32_t Pack::tell(FileHandle file) const { return m_entries[file.entry].position; }

std::uint32_t Pack::size(FileHandle file) const { return m_entries[file.entry].size; }

std::uint32_t Pack::size_of(std::string_view name) const {
    const auto index = find(name);
    return index ? m_entries[*index].size : kMissingSize;
}

std::optional<std::vector<std::uint8_t>> Pack::load(std::string_view name) {
    const auto file = open(name);
    if (!file) return std::nullopt;
    // open() has just rewound the position, so one read of the whole size is expected. A short
    // read gives nullopt rather than partial data.
    std::vector<std::uint8_t> data(size(*file));
    if (read(*file, data) != data.size()) return std::nullopt;
    return data;
}

std::optional<std::string> Pack::load_text(std::string_view name) {
    auto data = load(name);
    if (!data) return std::nullopt;
    // The bytes are copied as they are, with no decoding or check of the text.
    return std::string(data->begin(), data->end());
}

core::Result<std::vector<std::uint8_t>> write_pack(std::vector<PackFile> files) {
    // Sorting case-insensitively, with byte order as the tie-break, makes the output independent
    // of the input order. It also puts names equal without regard to case next to each other, so
    // the check below only compares neighbours.
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) {
        const int order = core::compare_ignore_case(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].name.find_first_of("/\\") != std::string::npos) {
            return core::Error{"pack: the name '" + files[i].name + "' holds a directory separator"};
        }
        if (files[i].name.empty() || files[i].name.size() >= kPackNameSize) {
            return core::Error{"pack: the name '" + files[i].name + "' must have 1 to " +
                               std::to_string(kPackNameSize - 1) + " characters"};
        }
        if (i > 0 && core::equals_ignore_case(files[i - 1].name, files[i].name)) {
            return core::Error{"pack: the names '" + files[i - 1].name + "' and '" + files[i].name +
                               "' are the same without regard to case"};
        }
    }
    // Summed in 64 bits. The cap keeps every offset and size within the 32-bit directory fields.
    std::uint64_t total = kPackHeaderSize + files.size() * kPackEntrySize;
    for (const PackFile& file : files) total += file.data.size();
    if (total > 0xFFFFFFFFu) return core::Error{"pack: the files do not fit in 4 GiB"};

    // Zero-filled, so the reserved bytes and the name padding, terminator included, are zero.
    std::vector<std::uint8_t> out(kPackHeaderSize + files.size() * kPackEntrySize, 0);
    put_u32(out, 0, kPackSignature);
    put_u32(out, 4, static_cast<std::uint32_t>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::size_t at = kPackHeaderSize + i * kPackEntrySize;
        // out.size() at this point is exactly where this file's data will begin, because data is
        // appended in directory order. With two files of 5 and 3 bytes, the first starts at 8 + 2
        // × 80 = 168 and the second at 173.
        put_u32(out, at, static_cast<std::uint32_t>(out.size()));
        put_u32(out, at + 4, static_cast<std::uint32_t>(files[i].data.size()));
        // Names were checked to be shorter than 64 bytes, so at least one zero byte stays after
        // each name as its terminator.
        std::memcpy(out.data() + at + 16, files[i].name.data(), files[i].name.size());
        out.insert(out.end(), files[i].data.begin(), files[i].data.end());
    }
    return out;
}

core::Status mount(const std::string& path) {
    auto pack = Pack::mount(path);
    if (!pack) return core::Error{pack.error()};
    // A failed mount returns before this, leaving any pack already mounted in place.
    g_pack.emplace(std::move(pack).value());
    return core::success();
}

void unmount() { g_pack.reset(); }

bool mounted() { return g_pack.has_value(); }

// Requires a mounted pack: the optional is dereferenced without a check.
Pack& pack() { return *g_pack; }

}  // namespace io
