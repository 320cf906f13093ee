// The XM writer: header, packed patterns, instruments with their sample
// headers and delta-coded 16-bit sample data, in the order FastTracker II
// reads them.
#include "tools/xm/writer.h"

#include <string>
#include <string_view>

namespace xm {
namespace {

// Written at its own width, so no padding follows.
constexpr std::string_view magic = "Extended Module: ";
constexpr std::uint8_t magic_terminator = 0x1A;
constexpr std::uint16_t format_version = 0x0104;
// Header size counts itself, eight 16-bit fields and the order table.
constexpr std::uint32_t header_size = 4 + 8 * 2 + max_orders;
// Size field 4, packing type 1, row count 2 and packed data size 2.
constexpr std::uint32_t pattern_header_size = 9;
constexpr std::uint8_t packing_type = 0;
// Name 22 and type 1 bytes follow the size field, plus a sample count of 2, giving 29. Then come
// the sample header size 4, note map 96, two envelopes of 48, point counts 2, marks 6, types 2,
// vibrato 4, fadeout 2 and 22 reserved bytes, for 263 in all.
constexpr std::uint32_t instrument_header_size = 263;
constexpr std::uint32_t instrument_header_size_empty = 29;
// Three 32-bit lengths, six single bytes and a 22-byte name.
constexpr std::uint32_t sample_header_size = 40;
constexpr std::size_t instrument_header_reserved = 22;
constexpr std::uint16_t flag_linear_frequencies = 1;
constexpr std::uint8_t envelope_on = 1;
constexpr std::uint8_t envelope_sustain = 2;
constexpr std::uint8_t envelope_loop = 4;
constexpr std::uint8_t sample_16bit = 0x10;
constexpr std::uint8_t delta_coded = 0;
// The high bit marks a packed cell, and each low bit says that one field follows.
constexpr std::uint8_t packed_cell = 0x80;
constexpr std::uint8_t packed_note = 0x01;
constexpr std::uint8_t packed_instrument = 0x02;
constexpr std::uint8_t packed_volume = 0x04;
constexpr std::uint8_t packed_effect = 0x08;
constexpr std::uint8_t packed_param = 0x10;
constexpr int cell_fields = 5;
constexpr int max_volume = 64;
constexpr int max_effect = 35;
constexpr int min_speed = 1;
constexpr int max_speed = 31;
constexpr int min_tempo = 32;
constexpr int max_tempo = 255;
constexpr int max_fadeout = 0xFFF;
constexpr int max_envelope_value = 64;
constexpr int max_vibrato_depth = 15;
constexpr int max_vibrato_rate = 63;

// Every message carries the same prefix.
core::Error fail(std::string message) { return core::Error{"xm: " + std::move(message)}; }

// Collects the file in memory, little-endian: u16 writes its low byte first and u32 its low half
// first.
class ByteWriter {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Text padded with zero bytes to the field width; validation has
    // already made sure it fits.
    void text(std::string_view s, std::size_t width) {
        // A longer string would be cut at width bytes.
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    std::size_t size() const { return m_bytes.size(); }
    // Overwrites a 16-bit field written earlier (the packed pattern size).
    void patch_u16(std::size_t at, std::uint16_t v) {
        m_bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        m_bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // The buffer is moved out, so this is called once, when writing is done.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Length is counted in bytes, so a multi-byte UTF-8 character uses several.
core::Status check_name(std::string_view what, const std::string& name, std::size_t width) {
    if (name.size() > width)
        return fail(std::string(what) + " name '" + name + "' is longer than " + std::to_string(width) + " characters");
    return core::success();
}

// A disabled envelope with no points passes. Sustain and loop indices are checked even when the
// envelope is disabled, and a loop may start and end on the same point.
core::Status validate_envelope(const std::string& owner, std::string_view kind, const Envelope& env) {
    const std::string where = "instrument '" + owner + "' " + std::string(kind) + " envelope";
    if (env.points.size() > static_cast<std::size_t>(max_envelope_points))
        return fail(where + " has more than " + std::to_string(max_envelope_points) + " points");
    if (env.enabled && env.points.empty()) return fail(where + " is enabled but has no points");
    for (std::size_t i = 0; i < env.points.size(); ++i) {
        if (env.points[i].value > max_envelope_value) return fail(where + " has a value above 64");
        if (i > 0 && env.points[i].tick <= env.points[i - 1].tick)
            return fail(where + " ticks must rise from point to point");
    }
    if (env.sustain && *env.sustain >= env.points.size()) return fail(where + " sustain point is out of range");
    if (env.loop) {
        if (env.loop->first > env.loop->second || env.loop->second >= env.points.size())
            return fail(where + " loop points are out of range");
    }
    return core::success();
}

core::Status validate_sample(const std::string& owner, const Sample& s) {
    const std::string where = "sample '" + s.name + "' of instrument '" + owner + "'";
    if (auto st = check_name("sample", s.name, sample_name_length); !st) return st;
    // This keeps the byte length, which is twice the frame count, inside the 32-bit length field.
    if (s.data.size() > 0x3FFFFFFF) return fail(where + " is too long");
    if (s.volume > max_volume) return fail(where + " volume is above 64");
    if (s.loop != LoopType::None) {
        if (s.loop_length == 0) return fail(where + " has a loop of length 0");
        // The sum is taken in 64 bits so that two 32-bit fields cannot wrap. The loop fields of an
        // unlooped sample are not checked, because they are written as 0.
        if (static_cast<std::uint64_t>(s.loop_start) + s.loop_length > s.data.size())
            return fail(where + " loop ends past the sample's end");
    }
    return core::success();
}

core::Status validate_instrument(const Instrument& ins) {
    if (auto st = check_name("instrument", ins.name, instrument_name_length); !st) return st;
    if (ins.samples.size() > static_cast<std::size_t>(max_samples_per_instrument))
        return fail("instrument '" + ins.name + "' has more than 16 samples");
    // The mapping is checked only when samples exist, because an instrument without samples is
    // written without its note map.
    for (std::uint8_t n : ins.note_samples) {
        if (!ins.samples.empty() && n >= ins.samples.size())
            return fail("instrument '" + ins.name + "' maps a note to a missing sample");
    }
    if (ins.fadeout > max_fadeout) return fail("instrument '" + ins.name + "' fadeout is above 0xFFF");
    if (ins.vibrato_depth > max_vibrato_depth || ins.vibrato_rate > max_vibrato_rate)
        return fail("instrument '" + ins.name + "' vibrato is out of range");
    if (auto st = validate_envelope(ins.name, "volume", ins.volume_envelope); !st) return st;
    if (auto st = validate_envelope(ins.name, "panning", ins.panning_envelope); !st) return st;
    for (const Sample& s : ins.samples) {
        if (auto st = validate_sample(ins.name, s); !st) return st;
    }
    return core::success();
}

// Instrument 0 means none, so only numbers above the instrument count are rejected.
core::Status validate_pattern(const Module& m, std::size_t index) {
    const Pattern& p = m.patterns[index];
    const std::string where = "pattern " + std::to_string(index);
    if (p.rows() < 1 || p.rows() > max_rows) return fail(where + " must have 1 to 256 rows");
    if (p.channels() != m.channels) return fail(where + " has a channel count unlike the module's");
    for (int r = 0; r < p.rows(); ++r) {
        for (int c = 0; c < p.channels(); ++c) {
            const Cell& cell = p.at(r, c);
            const std::string at = where + " row " + std::to_string(r) + " channel " + std::to_string(c);
            if (cell.note > note_off) return fail(at + " has an invalid note");
            if (cell.instrument > m.instruments.size()) return fail(at + " names a missing instrument");
            if (cell.effect > max_effect) return fail(at + " has an invalid effect");
        }
    }
    return core::success();
}

// The order table always takes 256 bytes, with unused entries set to 0, as header_size assumes.
// validate has already bounded every count cast to 16 bits here.
void write_header(ByteWriter& out, const Module& m) {
    out.text(magic, magic.size());
    out.text(m.name, module_name_length);
    out.u8(magic_terminator);
    out.text(m.tracker, tracker_name_length);
    out.u16(format_version);
    out.u32(header_size);
    out.u16(static_cast<std::uint16_t>(m.orders.size()));
    out.u16(m.restart);
    out.u16(static_cast<std::uint16_t>(m.channels));
    out.u16(static_cast<std::uint16_t>(m.patterns.size()));
    out.u16(static_cast<std::uint16_t>(m.instruments.size()));
    out.u16(m.linear_frequencies ? flag_linear_frequencies : 0);
    out.u16(m.speed);
    out.u16(m.tempo);
    for (int i = 0; i < max_orders; ++i)
        out.u8(i < static_cast<int>(m.orders.size()) ? m.orders[static_cast<std::size_t>(i)] : 0);
}

// A cell with every field present is stored as its five plain bytes, which
// is shorter than a flag byte with five fields; anything else is a flag
// byte followed by the fields that are not zero.
void write_cell(ByteWriter& out, const Cell& c) {
    // An empty cell becomes the single byte 0x80. Note 49 with instrument 2 becomes 0x83, 49, 2,
    // which is three bytes instead of five. An effect of 0 is left out even when its param is
    // written.
    const std::uint8_t fields[cell_fields] = {c.note, c.instrument, c.volume, c.effect, c.param};
    const std::uint8_t bits[cell_fields] = {packed_note, packed_instrument, packed_volume, packed_effect,
                                            packed_param};
    std::uint8_t flags = packed_cell;
    for (int i = 0; i < cell_fields; ++i) {
        if (fields[i] != 0) flags |= bits[i];
    }
    if (flags == (packed_cell | packed_note | packed_instrument | packed_volume | packed_effect | packed_param)) {
        for (std::uint8_t f : fields) out.u8(f);
        return;
    }
    out.u8(flags);
    for (int i = 0; i < cell_fields; ++i) {
        if (fields[i] != 0) out.u8(fields[i]);
    }
}

// The packed size is known only after the cells are written, so a 0 is written first and patched
// afterwards. With at most 256 rows of 32 five-byte cells, the size stays at or below 40960 and
// fits in 16 bits.
void write_pattern(ByteWriter& out, const Pattern& p) {
    out.u32(pattern_header_size);
    out.u8(packing_type);
    out.u16(static_cast<std::uint16_t>(p.rows()));
    const std::size_t size_at = out.size();
    out.u16(0);
    const std::size_t data_start = out.size();
    for (int r = 0; r < p.rows(); ++r) {
        for (int c = 0; c < p.channels(); ++c) write_cell(out, p.at(r, c));
    }
    out.patch_u16(size_at, static_cast<std::uint16_t>(out.size() - data_start));
}

void write_envelope_points(ByteWriter& out, const Envelope& env) {
    // Always 12 points (48 bytes), padded with zero points.
    for (int i = 0; i < max_envelope_points; ++i) {
        if (i < static_cast<int>(env.points.size())) {
            out.u16(env.points[static_cast<std::size_t>(i)].tick);
            out.u16(env.points[static_cast<std::size_t>(i)].value);
        } else {
            out.u32(0);
        }
    }
}

void write_envelope_marks(ByteWriter& out, const Envelope& env) {
    // A missing sustain or loop is written as 0, and envelope_type leaves its flag bit clear.
    out.u8(env.sustain.value_or(0));
    out.u8(env.loop ? env.loop->first : 0);
    out.u8(env.loop ? env.loop->second : 0);
}

std::uint8_t envelope_type(const Envelope& env) {
    std::uint8_t type = 0;
    if (env.enabled) type |= envelope_on;
    if (env.sustain) type |= envelope_sustain;
    if (env.loop) type |= envelope_loop;
    return type;
}

void write_sample_header(ByteWriter& out, const Sample& s) {
    constexpr std::uint32_t bytes_per_frame = 2;
    const bool looped = s.loop != LoopType::None;
    // Lengths and loop bounds are stored in bytes, two per 16-bit frame, and an unlooped sample
    // stores 0 for both loop fields.
    out.u32(static_cast<std::uint32_t>(s.data.size()) * bytes_per_frame);
    out.u32(looped ? s.loop_start * bytes_per_frame : 0);
    out.u32(looped ? s.loop_length * bytes_per_frame : 0);
    out.u8(s.volume);
    out.u8(static_cast<std::uint8_t>(s.finetune));
    // The loop type fills the low bits and 0x10 marks 16-bit data.
    out.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.loop) | sample_16bit));
    out.u8(s.panning);
    out.u8(static_cast<std::uint8_t>(s.relative_note));
    out.u8(delta_coded);
    out.text(s.name, sample_name_length);
}

// Sample data is stored as the difference of each frame from the one
// before, wrapping in 16 bits.
void write_sample_data(ByteWriter& out, const Sample& s) {
    // The first frame is taken against 0. For example, frames 100, 90, -5 are stored as 100,
    // 0xFFF6 (-10) and 0xFFA1 (-95).
    std::uint16_t previous = 0;
    for (std::int16_t frame : s.data) {
        const auto value = static_cast<std::uint16_t>(frame);
        out.u16(static_cast<std::uint16_t>(value - previous));
        previous = value;
    }
}

void write_instrument(ByteWriter& out, const Instrument& ins) {
    const bool has_samples = !ins.samples.empty();
    // An instrument without samples ends after its 29-byte header. Otherwise every sample header
    // is written before any sample data.
    out.u32(has_samples ? instrument_header_size : instrument_header_size_empty);
    out.text(ins.name, instrument_name_length);
    out.u8(0);  // instrument type, always 0
    out.u16(static_cast<std::uint16_t>(ins.samples.size()));
    if (!has_samples) return;
    out.u32(sample_header_size);
    for (std::uint8_t n : ins.note_samples) out.u8(n);
    write_envelope_points(out, ins.volume_envelope);
    write_envelope_points(out, ins.panning_envelope);
    out.u8(static_cast<std::uint8_t>(ins.volume_envelope.points.size()));
    out.u8(static_cast<std::uint8_t>(ins.panning_envelope.points.size()));
    write_envelope_marks(out, ins.volume_envelope);
    write_envelope_marks(out, ins.panning_envelope);
    out.u8(envelope_type(ins.volume_envelope));
    out.u8(envelope_type(ins.panning_envelope));
    out.u8(static_cast<std::uint8_t>(ins.vibrato_wave));
    out.u8(ins.vibrato_sweep);
    out.u8(ins.vibrato_depth);
    out.u8(ins.vibrato_rate);
    out.u16(ins.fadeout);
    out.zeros(instrument_header_reserved);
    for (const Sample& s : ins.samples) write_sample_header(out, s);
    for (const Sample& s : ins.samples) write_sample_data(out, s);
}

}  // namespace

// Returns the first failure found, checking module fields, then orders, patterns and instruments.
// The restart position must name an existing order.
core::Status validate(const Module& m) {
    if (auto st = check_name("module", m.name, module_name_length); !st) return st;
    if (auto st = check_name("tracker", m.tracker, tracker_name_length); !st) return st;
    if (m.channels < 1 || m.channels > max_channels) return fail("channel count must be 1 to 32");
    if (m.speed < min_speed || m.speed > max_speed) return fail("speed must be 1 to 31");
    if (m.tempo < min_tempo || m.tempo > max_tempo) return fail("tempo must be 32 to 255");
    if (m.orders.empty() || m.orders.size() > static_cast<std::size_t>(max_orders))
        return fail("order list must hold 1 to 256 entries");
    if (m.restart >= m.orders.size()) return fail("restart position lies past the order list");
    if (m.patterns.empty() || m.patterns.size() > static_cast<std::size_t>(max_patterns))
        return fail("module must hold 1 to 256 patterns");
    if (m.instruments.size() > static_cast<std::size_t>(max_instruments))
        return fail("module holds more than 128 instruments");
    for (std::size_t i = 0; i < m.orders.size(); ++i) {
        if (m.orders[i] >= m.patterns.size())
            return fail("order " + std::to_string(i) + " names a missing pattern");
    }
    for (std::size_t i = 0; i < m.patterns.size(); ++i) {
        if (auto st = validate_pattern(m, i); !st) return st;
    }
    for (const Instrument& ins : m.instruments) {
        if (auto st = validate_instrument(ins); !st) return st;
    }
    return core::success();
}

core::Result<std::vector<std::uint8_t>> write(const Module& m) {
    // Validation runs before any byte is written, so every narrowing cast and fixed-width field
    // below holds its value. The header comes first, then all patterns, then all instruments.
    if (auto st = validate(m); !st) return core::Error{st.error()};
    ByteWriter out;
    write_header(out, m);
    for (const Pattern& p : m.patterns) write_pattern(out, p);
    for (const Instrument& ins : m.instruments) write_instrument(out, ins);
    return out.take();
}

}  // namespace xm
