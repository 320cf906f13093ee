// Relocatable asset container: the checked reader and the writer.
#include "gfx2d/asset.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/compat.h"

namespace gfx2d {

namespace {

// The bytes before the reference table plus the 32-bit slot after it. The table of N entries sits
// between them, so the payload starts at 8 + 4 * N; three references put it at 20.
constexpr std::size_t kHeaderFixedSize = kAssetTableOffset + kAssetSlotSize;

// Error messages show offsets in hex. Thirty-two characters hold "0x", sixteen hex digits and the
// NUL.
std::string format_offset(std::size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", offset);
    return text;
}

// Low byte first. The caller must keep offset + 1 inside the span.
void store_u16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void store_u32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// The bytes are promoted to int before the shift, so the high byte lands in bits 8 to 15 before
// the cast back to 16 bits.
std::uint16_t read_u16le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t read_u32le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Each byte is widened to 32 bits before its shift, so the shift by 24 stays in an unsigned
    // type.
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

float read_f32le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return core::bit_cast<float>(read_u32le(bytes, offset));
}

// ---------------------------------------------------------------------------
// Reader

core::Result<AssetFile> AssetFile::load(std::span<const std::uint8_t> bytes,
                                        std::string_view file_name) {
    AssetFile file;
    file.m_file_name = std::string(file_name);
    // Even a file with no references needs these fixed bytes before the count can be read.
    if (bytes.size() < kHeaderFixedSize) {
        return file.fail("too short for an asset header (" + std::to_string(bytes.size()) + " bytes)");
    }
    // Every field and table entry is 32 bits, so a larger file could hold offsets they cannot
    // express.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return file.fail("too large for 32-bit offsets");
    }
    const std::size_t count = read_u16le(bytes, kAssetCountOffset);
    // The count is 16 bits, so this is at most 8 + 4 * 65535 and cannot overflow.
    const std::size_t payload_start = kHeaderFixedSize + kAssetReferenceSize * count;
    if (payload_start > bytes.size()) {
        return file.fail("reference table of " + std::to_string(count) + " entries runs past the end (" +
                         std::to_string(bytes.size()) + " bytes)");
    }

    file.m_references.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t field = read_u32le(bytes, kAssetTableOffset + kAssetReferenceSize * i);
        // A field must start at or after the payload and leave 4 bytes before the end. With the
        // payload at 20 in a 100-byte file, fields 20 to 96 pass.
        if (field < payload_start || std::size_t{field} + kAssetReferenceSize > bytes.size()) {
            return file.fail("reference " + std::to_string(i) + " (field " + format_offset(field) +
                             ") lies outside the payload");
        }
        file.m_references.push_back(field);
    }
    // The table order is kept for the target checks below, whose messages number references by
    // table position. The sorted copy replaces it only once every check has passed.
    std::vector<std::uint32_t> sorted = file.m_references;
    std::sort(sorted.begin(), sorted.end());
    // In sorted order, two neighbours less than 4 bytes apart either overlap or are duplicates: 20
    // and 22 fail because 22 < 24, and 20 and 20 fail too.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Relocating a field twice would leave it pointing nowhere; fields
        // that overlap would corrupt each other.
        if (sorted[i] < sorted[i - 1] + kAssetReferenceSize) {
            return file.fail("reference fields at " + format_offset(sorted[i - 1]) + " and " +
                             format_offset(sorted[i]) + " overlap");
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t field = file.m_references[i];
        const std::string which = "reference " + std::to_string(i) + " (field " + format_offset(field) + ")";
        const std::uint32_t target = read_u32le(bytes, field);
        // A target equal to the file size passes on purpose: it designates nothing, as for an
        // empty table.
        if (target > bytes.size()) {
            return file.fail(which + " points outside the file, to " + format_offset(target));
        }
        if (target < payload_start) {
            return file.fail(which + " points into the header, to " + format_offset(target) +
                             ", before the payload at " + format_offset(payload_start));
        }
    }
    // follow() relies on this order for its binary search.
    file.m_references = std::move(sorted);
    // The bytes are copied only after every check, so a failed load keeps no copy.
    file.m_bytes.assign(bytes.begin(), bytes.end());
    file.m_payload_start = payload_start;
    return file;
}

core::Result<std::uint8_t> AssetFile::u8(std::size_t offset) const {
    // Every plain read goes through range(), so it fails instead of reading past the buffer. The
    // value is then decoded from the returned subspan at 0.
    auto field = range(offset, 1);
    if (!field) return core::Error{field.error()};
    return field.value()[0];
}

core::Result<std::uint16_t> AssetFile::u16(std::size_t offset) const {
    auto field = range(offset, 2);
    if (!field) return core::Error{field.error()};
    return read_u16le(field.value(), 0);
}

core::Result<std::uint32_t> AssetFile::u32(std::size_t offset) const {
    auto field = range(offset, 4);
    if (!field) return core::Error{field.error()};
    return read_u32le(field.value(), 0);
}

core::Result<std::size_t> AssetFile::follow(std::size_t field) const {
    // Only fields listed in the table were relocated by the writer. The binary search needs the
    // sorted list kept by load().
    if (!std::binary_search(m_references.begin(), m_references.end(), field)) {
        return fail("field " + format_offset(field) + " should hold a reference but is not listed in the reference table");
    }
    // No bounds check is needed here: load() proved the field lies inside the file and its target
    // at most at the file's end.
    return std::size_t{read_u32le(m_bytes, field)};
}

core::Result<std::span<const std::uint8_t>> AssetFile::range(std::size_t offset, std::size_t size) const {
    // The test compares size against the room left rather than adding offset + size, so a huge
    // size cannot wrap the sum.
    if (offset > m_bytes.size() || size > m_bytes.size() - offset) {
        return fail(std::to_string(size) + " bytes at " + format_offset(offset) + " run past the end of the file (" +
                    std::to_string(m_bytes.size()) + " bytes)");
    }
    return std::span<const std::uint8_t>(m_bytes).subspan(offset, size);
}

core::Result<std::string_view> AssetFile::text(std::size_t offset) const {
    // An offset equal to the size also fails, since no NUL can follow it.
    if (offset >= m_bytes.size()) return fail("text at " + format_offset(offset) + " lies outside the file");
    const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto nul = std::find(begin, m_bytes.end(), std::uint8_t{0});
    if (nul == m_bytes.end()) return fail("text at " + format_offset(offset) + " is not terminated inside the file");
    return std::string_view(reinterpret_cast<const char*>(&*begin), static_cast<std::size_t>(nul - begin));
}

core::Error AssetFile::fail(std::string_view problem) const {
    // Every error from the reader and from format readers is prefixed with the file name.
    return core::Error{m_file_name + ": " + std::string(problem)};
}

// ---------------------------------------------------------------------------
// Payload parts

void PayloadParts::claim(std::size_t offset, std::size_t size, std::string what) {
    // An empty part can neither overlap nor fill a gap, so it is dropped.
    if (size == 0) return;
    m_parts.push_back({offset, size, std::move(what)});
}

core::Status PayloadParts::check(const AssetFile& file) const {
    std::vector<const Part*> parts;
    parts.reserve(m_parts.size());
    for (const Part& part : m_parts) parts.push_back(&part);
    // Parts are ordered by offset, then size, so identical claims sit next to each other. Sorting
    // pointers avoids copying the names.
    std::sort(parts.begin(), parts.end(), [](const Part* a, const Part* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    // The header and table need no claim.
    std::size_t covered = file.payload_start();  // every byte before this belongs to a part
    const Part* last = nullptr;
    for (const Part* part : parts) {
        // Only an exact repeat of the previous part is skipped. A different part at the same
        // offset falls through to the overlap test.
        if (last && part->offset == last->offset && part->size == last->size) continue;  // shared
        // A gap is reported at its start. With covered at 20 and the next part at 24, the message
        // reads "4 bytes at 0x14".
        if (part->offset > covered) {
            return file.fail(std::to_string(part->offset - covered) + " bytes at " + format_offset(covered) +
                             " belong to no part of the file, before " + part->what);
        }
        if (last && part->offset < covered) {
            return file.fail(part->what + " at " + format_offset(part->offset) + " overlaps " + last->what +
                             ", which ends at " + format_offset(covered));
        }
        // A part that starts before the previous one ends has already failed above, so covered
        // only ever moves forward.
        covered = part->offset + part->size;
        last = part;
    }
    // Bytes after the last part are a gap too.
    if (covered < file.bytes().size()) {
        return file.fail(std::to_string(file.bytes().size() - covered) + " bytes at " + format_offset(covered) +
                         " belong to no part of the file, at its end");
    }
    return core::success();
}

// ---------------------------------------------------------------------------
// Writer

std::size_t AssetWriter::put_u8(std::uint8_t value) {
    m_payload.push_back(value);
    return m_payload.size() - 1;
}

std::size_t AssetWriter::put_u16(std::uint16_t value) {
    // Zeros are reserved first and then overwritten, so the little-endian store lives in one
    // place.
    const std::size_t at = put_zeros(2);
    set_u16(at, value);
    return at;
}

std::size_t AssetWriter::put_u32(std::uint32_t value) {
    const std::size_t at = put_zeros(4);
    set_u32(at, value);
    return at;
}

std::size_t AssetWriter::put_bytes(std::span<const std::uint8_t> bytes) {
    const std::size_t at = m_payload.size();
    m_payload.insert(m_payload.end(), bytes.begin(), bytes.end());
    return at;
}

std::size_t AssetWriter::put_text(std::string_view text) {
    const std::size_t at = m_payload.size();
    m_payload.insert(m_payload.end(), text.begin(), text.end());
    m_payload.push_back(0);
    return at;
}

std::size_t AssetWriter::put_zeros(std::size_t count) {
    const std::size_t at = m_payload.size();
    m_payload.resize(at + count, 0);
    return at;
}

std::size_t AssetWriter::put_reference() {
    // The field holds 0 until set_reference aims it. Fields are listed in the order they were put.
    const std::size_t at = put_u32(0);
    m_reference_fields.push_back(at);
    return at;
}

void AssetWriter::set_reference(std::size_t field, std::size_t target) {
    // Held as a payload offset until finish() knows the header size.
    set_u32(field, static_cast<std::uint32_t>(target));
}

void AssetWriter::set_u16(std::size_t offset, std::uint16_t value) { store_u16(m_payload, offset, value); }

void AssetWriter::set_u32(std::size_t offset, std::uint32_t value) { store_u32(m_payload, offset, value); }

core::Result<std::vector<std::uint8_t>> AssetWriter::finish() const {
    const std::size_t count = m_reference_fields.size();
    // The count must fit the 16-bit header field.
    if (count > std::numeric_limits<std::uint16_t>::max()) {
        return core::Error{"asset: " + std::to_string(count) + " references do not fit the 16-bit count"};
    }
    const std::size_t header = kHeaderFixedSize + kAssetReferenceSize * count;
    // Every field and table entry stores a 32-bit file offset.
    if (header + m_payload.size() > std::numeric_limits<std::uint32_t>::max()) {
        return core::Error{"asset: the file outgrows 32-bit offsets"};
    }
    // The buffer is zero-filled, so the uninterpreted bytes and the slot stay 0.
    std::vector<std::uint8_t> file(header + m_payload.size(), 0);
    store_u16(file, kAssetCountOffset, static_cast<std::uint16_t>(count));
    std::copy(m_payload.begin(), m_payload.end(), file.begin() + static_cast<std::ptrdiff_t>(header));
    for (std::size_t i = 0; i < count; ++i) {
        // A payload offset plus the header size is a file offset. With three references (header
        // 20), a field at payload 8 lands at 28.
        const std::size_t field = header + m_reference_fields[i];
        store_u32(file, kAssetTableOffset + kAssetReferenceSize * i, static_cast<std::uint32_t>(field));
        // The target set_reference stored as a payload offset is read back from the copied payload
        // and moved by the header size as well.
        store_u32(file, field, static_cast<std::uint32_t>(header + read_u32le(file, field)));
    }
    return file;
}

}  // namespace gfx2d
