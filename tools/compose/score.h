// The composer's vocabulary: the channel layout, chords, melodies written as
// text, and small helpers that put notes into a pattern. Song sections and
// the accent table are written in these terms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/xm/instruments.h"
#include "tools/xm/module.h"

namespace compose {

inline constexpr int rows_per_pattern = 64;
inline constexpr int rows_per_beat = 4;
inline constexpr int rows_per_bar = 16;
inline constexpr int bars_per_pattern = rows_per_pattern / rows_per_bar;
inline constexpr int pad_voices = 3;

// One channel per role, so a role never cuts another's note.
enum Channel : int {
    Kick,
    Snare,
    Hat,
    Perc,     // open hats, typing ticks, extra hats
    Bass,
    PadA,     // two sets of pad voices take turns, so one chord
    PadA2,    // releases while the next one swells in
    PadA3,
    PadB,
    PadB2,
    PadB3,
    Arp,
    Lead,
    Bell,
    Echo,     // the melody again, later, softer and to the side
    Riser,
    Boom,     // impacts
    Cymbal,   // crashes
    Sync,     // blips, glitches, crackles that mark picture changes
    Control,  // effect column only: tempo and global volume
    channel_count,
};

// Instrument number (1-based, as the note column stores it) of a voice: the
// module holds the voices in the order of xm::all_voices.
std::uint8_t instrument_of(xm::Voice voice);

enum class Quality { Minor, Major, Sus2, Sus4, Minor7, Major7, Add9 };

struct Chord {
    int root = 9;  // semitone: 0 = C .. 11 = B
    Quality quality = Quality::Minor;
};

// Semitone offsets of the chord's tones above its root.
std::vector<int> chord_tones(const Chord& chord);

// The note of semitone (any integer, taken modulo 12) that lies in
// [lowest, lowest + 11].
std::uint8_t fold(int semitone, std::uint8_t lowest);

// Seconds one row lasts at bpm with speed 6.
double row_seconds(int bpm);

// Semitones above C-4 at which the riser lasts `rows` rows.
int riser_transpose(int rows, int bpm);

// A melody as text: one token per step, separated by spaces. "A-4" or
// "C#5" plays a note, "." holds or rests, "==" releases the note. Returns
// one entry per step: a note, xm::no_note for "." or xm::note_off.
std::vector<std::uint8_t> parse_melody(std::string_view text);

// What one pattern leaves sounding for the next.
struct Carry {
    int pad_set = 0;  // the set the next chord starts on: 0 PadA.., 1 PadB..
};

// The first count steps of a melody text.
std::string_view first_steps(std::string_view text, int count);

class Score {
public:
    Score(xm::Pattern& pattern, Carry& carry) : m_pattern(pattern), m_carry(carry) {}

    // Rows outside the pattern are ignored, so pattern makers can loop
    // past the end without checks. The volume is the part's dynamic
    // (64 = loudest); the mix level of the voice scales it.
    void note(int row, Channel ch, std::uint8_t note, xm::Voice voice, int volume);
    void release(int row, Channel ch);
    void effect(int row, Channel ch, xm::Effect effect, std::uint8_t param);
    void set_volume(int row, Channel ch, int volume);
    // Fades whatever rings on the channel to silence within a few ticks of
    // row: a choke, so what follows speaks. It takes the effect column, so
    // it is for the centred channels, whose notes carry no panning there.
    void choke(int row, Channel ch);
    // The voice a note on the row starts, or nullopt where none starts.
    std::optional<xm::Voice> struck(int row, Channel ch) const;
    // Writes a parsed melody from row start, steps rows apart, transposed,
    // and its echo on the Echo channel: a dotted eighth later, softer.
    // Echo notes that would fall past the pattern's end are dropped.
    void melody(int start, int step, Channel ch, xm::Voice voice, int volume, std::string_view text,
                int transpose = 0);
    int rows() const { return m_pattern.rows(); }
    Carry& carry() { return m_carry; }

private:
    xm::Cell* cell(int row, Channel ch);
    const xm::Cell* cell(int row, Channel ch) const;
    xm::Pattern& m_pattern;
    Carry& m_carry;
};

}  // namespace compose
