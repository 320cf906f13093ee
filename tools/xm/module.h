// The in-memory model of an XM (FastTracker II extended) module: plain data
// that the composer fills and the writer serialises. Nothing here knows the
// byte format; limits the format imposes are named so that callers and the
// writer agree on them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xm {

inline constexpr int max_channels = 32;
inline constexpr int max_rows = 256;
inline constexpr int max_orders = 256;
inline constexpr int max_patterns = 256;
inline constexpr int max_instruments = 128;
inline constexpr int max_samples_per_instrument = 16;
inline constexpr int max_envelope_points = 12;
inline constexpr int note_count = 96;  // C-0 .. B-7
inline constexpr std::size_t module_name_length = 20;
inline constexpr std::size_t tracker_name_length = 20;
inline constexpr std::size_t instrument_name_length = 22;
inline constexpr std::size_t sample_name_length = 22;

// Note column: 0 = empty, 1 = C-0 ... 96 = B-7, 97 = key off.
inline constexpr std::uint8_t no_note = 0;
inline constexpr std::uint8_t note_off = 97;
// The note at which a sample with relative note 0 and finetune 0 plays at
// its reference rate of 8363 Hz.
inline constexpr int reference_note = 49;  // C-4
inline constexpr double reference_rate = 8363.0;

// Makes a note value from octave (0..7) and semitone (0 = C .. 11 = B).
constexpr std::uint8_t note(int octave, int semitone) {
    return static_cast<std::uint8_t>(octave * 12 + semitone + 1);
}

// Volume column: 0 = nothing, 0x10 + v sets volume v (0..64).
constexpr std::uint8_t volume(int v) { return static_cast<std::uint8_t>(0x10 + v); }

// Effect numbers as the format stores them: 0..9, then A = 10 .. Z = 35.
enum class Effect : std::uint8_t {
    None = 0,
    Arpeggio = 0x0,
    PortaUp = 0x1,
    PortaDown = 0x2,
    TonePorta = 0x3,
    Vibrato = 0x4,
    VolumeSlide = 0xA,
    SetPanning = 0x8,
    SampleOffset = 0x9,
    OrderJump = 0xB,
    SetVolume = 0xC,
    PatternBreak = 0xD,
    Extended = 0xE,
    SetSpeedTempo = 0xF,
    SetGlobalVolume = 0x10,        // G
    GlobalVolumeSlide = 0x11,      // H
    KeyOff = 0x14,                 // K
    PanningSlide = 0x19,           // P
    Retrigger = 0x1B,              // R
};

struct Cell {
    std::uint8_t note = no_note;
    std::uint8_t instrument = 0;  // 0 = none, 1..128
    std::uint8_t volume = 0;      // volume column byte
    std::uint8_t effect = 0;      // Effect value
    std::uint8_t param = 0;

    bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
};

// rows x channels cells, row-major.
class Pattern {
public:
    Pattern(int rows, int channels)
        : m_rows(rows), m_channels(channels),
          m_cells(static_cast<std::size_t>(rows > 0 && channels > 0 ? rows * channels : 0)) {}

    int rows() const { return m_rows; }
    int channels() const { return m_channels; }
    // Row and channel must lie inside the pattern.
    Cell& at(int row, int channel) { return m_cells[index(row, channel)]; }
    const Cell& at(int row, int channel) const { return m_cells[index(row, channel)]; }

private:
    std::size_t index(int row, int channel) const {
        return static_cast<std::size_t>(row * m_channels + channel);
    }
    int m_rows = 0;
    int m_channels = 0;
    std::vector<Cell> m_cells;
};

struct EnvelopePoint {
    std::uint16_t tick = 0;   // x: ticks since the note started
    std::uint16_t value = 0;  // y: 0..64 (panning: 32 = centre)
};

struct Envelope {
    std::vector<EnvelopePoint> points;  // ticks strictly rising
    bool enabled = false;
    std::optional<std::uint8_t> sustain;                            // point index
    std::optional<std::pair<std::uint8_t, std::uint8_t>> loop;      // point indices
};

enum class LoopType : std::uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct Sample {
    std::string name;
    std::vector<std::int16_t> data;  // 16-bit mono frames
    LoopType loop = LoopType::None;
    std::uint32_t loop_start = 0;   // frames
    std::uint32_t loop_length = 0;  // frames
    std::uint8_t volume = 64;       // 0..64
    std::int8_t finetune = 0;       // 1/128 semitone
    std::uint8_t panning = 128;     // 0..255
    std::int8_t relative_note = 0;  // semitones
};

enum class VibratoWave : std::uint8_t { Sine = 0, Square = 1, RampDown = 2, RampUp = 3 };

struct Instrument {
    std::string name;
    std::vector<Sample> samples;
    std::array<std::uint8_t, note_count> note_samples{};  // sample index per note
    Envelope volume_envelope;
    Envelope panning_envelope;
    std::uint16_t fadeout = 0;  // 0..0xFFF per tick after key off
    VibratoWave vibrato_wave = VibratoWave::Sine;
    std::uint8_t vibrato_sweep = 0;
    std::uint8_t vibrato_depth = 0;  // 0..15
    std::uint8_t vibrato_rate = 0;   // 0..63
};

struct Module {
    std::string name;
    std::string tracker = "zu-compose";
    int channels = 8;
    std::uint16_t speed = 6;    // ticks per row
    std::uint16_t tempo = 125;  // BPM; a tick lasts 2.5 / tempo seconds
    bool linear_frequencies = true;
    std::uint16_t restart = 0;
    std::vector<std::uint8_t> orders;  // pattern index per order
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

}  // namespace xm
