// The relocatable asset container that holds image libraries, fonts, models
// and the visibility table: a small header, a table of references (each the
// offset of a 32-bit field that holds a file offset) and the payload.
//
// On disk every reference is a file offset. The reader keeps the file whole
// in one buffer and checks the reference table at load, so format readers
// (image libraries, fonts, models) can follow references as offsets into that
// buffer and never read outside it. The writer builds a payload with
// references recorded as it goes and lays out the header when it finishes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"  // core::Result, core::Error

namespace gfx2d {

// Header layout: 2 bytes not interpreted, 2 bytes reference count N, N 32-bit
// field offsets, one 32-bit slot; the payload follows.
inline constexpr std::size_t kAssetCountOffset = 2;
inline constexpr std::size_t kAssetTableOffset = 4;
inline constexpr std::size_t kAssetReferenceSize = 4;
inline constexpr std::size_t kAssetSlotSize = 4;

// Little-endian reads from a buffer the caller has already bounds-checked.
std::uint16_t read_u16le(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t read_u32le(std::span<const std::uint8_t> bytes, std::size_t offset);
// An IEEE single stored as its 32 bits, bit for bit (NaNs and all).
float read_f32le(std::span<const std::uint8_t> bytes, std::size_t offset);

// A loaded asset file. Every offset taken and returned is a file offset (from
// the first byte of the file); the payload starts at payload_start(). All
// reads are checked and fail with "<file>: <problem>".
class AssetFile {
public:
    // Copies the file and checks its header and reference table: the table
    // fits, every listed field lies inside the payload, is listed once, and
    // holds an offset inside the payload, as the writer makes them (the end
    // of the file is allowed for references that designate nothing, such as
    // an empty table).
    static core::Result<AssetFile> load(std::span<const std::uint8_t> bytes,
                                        std::string_view file_name);

    const std::string& file_name() const { return m_file_name; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    std::size_t payload_start() const { return m_payload_start; }
    std::size_t reference_count() const { return m_references.size(); }

    // Plain fields.
    core::Result<std::uint8_t> u8(std::size_t offset) const;
    core::Result<std::uint16_t> u16(std::size_t offset) const;
    core::Result<std::uint32_t> u32(std::size_t offset) const;

    // Follows the reference held in the 32-bit field at `field`: the field must
    // be listed in the reference table (an unlisted field would never have been
    // relocated). Returns the offset it designates, checked at load.
    core::Result<std::size_t> follow(std::size_t field) const;

    // `size` bytes from `offset`, all inside the file.
    core::Result<std::span<const std::uint8_t>> range(std::size_t offset, std::size_t size) const;

    // The NUL-terminated text at `offset`, without its NUL; the NUL must lie
    // inside the file.
    core::Result<std::string_view> text(std::size_t offset) const;

    // "<file>: <problem>", for readers that find a fault of their own format.
    core::Error fail(std::string_view problem) const;

private:
    std::string m_file_name;
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint32_t> m_references;  // listed fields, sorted
    std::size_t m_payload_start = 0;
};

// The parts of a payload, claimed by a format reader as it finds them. The
// writer lays every part of a format back to back, each byte in exactly one
// part, so a file whose parts overlap or leave bytes that belong to none was
// changed after it was written: a reference moved, a count lowered, a size
// or a flag changed. Such a file reads without going outside its buffer,
// but draws something other than what was written, so readers refuse it.
class PayloadParts {
public:
    // Claims `size` bytes at file offset `offset` as `what`. Claiming the
    // very same bytes again is no overlap: formats may share an array.
    void claim(std::size_t offset, std::size_t size, std::string what);
    // Fails, naming the file, on the first overlap or the first bytes of the
    // payload that no part claimed.
    core::Status check(const AssetFile& file) const;

private:
    struct Part {
        std::size_t offset = 0;
        std::size_t size = 0;
        std::string what;
    };
    std::vector<Part> m_parts;
};

// Builds a payload and writes the container around it. Offsets taken and
// returned are payload offsets; finish() turns each reference into a file
// offset and lists its field in the reference table.
class AssetWriter {
public:
    std::size_t size() const { return m_payload.size(); }

    // Each put appends and returns the payload offset where the value starts.
    std::size_t put_u8(std::uint8_t value);
    std::size_t put_u16(std::uint16_t value);
    std::size_t put_u32(std::uint32_t value);
    std::size_t put_bytes(std::span<const std::uint8_t> bytes);
    std::size_t put_text(std::string_view text);  // followed by a NUL
    std::size_t put_zeros(std::size_t count);

    // A 32-bit reference field, to be aimed with set_reference.
    std::size_t put_reference();
    // Aims the reference field at `field` (made by put_reference) at `target`.
    void set_reference(std::size_t field, std::size_t target);

    // Overwrites a field already put.
    void set_u16(std::size_t offset, std::uint16_t value);
    void set_u32(std::size_t offset, std::uint32_t value);

    // The whole file: header, reference table, slot (0) and payload. Fails
    // when there are more references than the 16-bit count holds or the file
    // outgrows 32-bit offsets.
    core::Result<std::vector<std::uint8_t>> finish() const;

private:
    std::vector<std::uint8_t> m_payload;
    std::vector<std::size_t> m_reference_fields;
};

}  // namespace gfx2d
