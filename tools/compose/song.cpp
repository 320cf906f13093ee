// The composition, one function per stretch of the timeline. Each writes the
// groove of its orders (drums, bass, pads, arpeggios, melodies); the accents
// (accents.cpp) then mark the rows where the pictures change.
#include "tools/compose/song.h"

#include <array>
#include <functional>
#include <string_view>

#include "tools/compose/accents.h"
#include "tools/compose/score.h"

namespace compose {
namespace {

using xm::Voice;
using Progression = std::array<Chord, bars_per_pattern>;

constexpr std::uint8_t c4 = xm::note(4, 0);
// Pitch classes.
constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, Bb = 10;

constexpr Chord am{A, Quality::Minor};
constexpr Chord am9{A, Quality::Add9};
constexpr Chord fmaj{F, Quality::Major};
constexpr Chord fmaj7{F, Quality::Major7};
constexpr Chord cmaj{C, Quality::Major};
constexpr Chord cmaj7{C, Quality::Major7};
constexpr Chord gmaj{G, Quality::Major};
constexpr Chord gsus{G, Quality::Sus4};
constexpr Chord dm{D, Quality::Minor};
constexpr Chord dm7{D, Quality::Minor7};
constexpr Chord em{E, Quality::Minor};
constexpr Chord em7{E, Quality::Minor7};
constexpr Chord emaj{E, Quality::Major};
constexpr Chord bbmaj{Bb, Quality::Major};

constexpr Progression main_progression = {am, fmaj, cmaj, gmaj};

// Lowest notes of each register.
constexpr std::uint8_t bass_low = xm::note(1, 7);  // G-1
constexpr std::uint8_t pad_low = xm::note(3, 7);   // G-3
constexpr std::uint8_t arp_low = xm::note(4, 0);   // C-4
constexpr int octave = 12;

bool same(const Chord& a, const Chord& b) { return a.root == b.root && a.quality == b.quality; }

// Pads: three voices of the chord from its third upward when it has four
// tones (the bass holds the root), started only when the chord changes, on
// the pad set that is not sounding, while the other set releases.
void pads(Score& s, const Progression& prog, int volume, int first_bar = 0, int last_bar = bars_per_pattern - 1) {
    Carry& carry = s.carry();
    for (int b = first_bar; b <= last_bar; ++b) {
        const Chord& chord = prog[static_cast<std::size_t>(b)];
        if (b > first_bar && same(chord, prog[static_cast<std::size_t>(b - 1)])) continue;
        const int row = b * rows_per_bar;
        const int new_base = carry.pad_set == 0 ? PadA : PadB;
        const int old_base = carry.pad_set == 0 ? PadB : PadA;
        for (int i = 0; i < pad_voices; ++i) s.release(row, static_cast<Channel>(old_base + i));
        std::vector<int> tones = chord_tones(chord);
        if (tones.size() > pad_voices) tones.erase(tones.begin());
        for (int i = 0; i < pad_voices; ++i) {
            s.note(row, static_cast<Channel>(new_base + i), fold(chord.root + tones[static_cast<std::size_t>(i)], pad_low),
                   Voice::Pad, volume);
        }
        carry.pad_set = 1 - carry.pad_set;
    }
}

void release_pads(Score& s, int row) {
    for (int i = 0; i < pad_voices; ++i) {
        s.release(row, static_cast<Channel>(PadA + i));
        s.release(row, static_cast<Channel>(PadB + i));
    }
}

std::uint8_t bass_root(const Chord& chord) { return fold(chord.root, bass_low); }

enum class BassStyle {
    Held,      // the root through the bar
    Halves,    // root on beats 1 and 3, released between
    Eighths,   // driving eighths with an octave lift on the offbeats
    Offbeat,   // bouncing on the offbeats
    Rolling,   // sixteenths, root root octave root: the driving sections
};

void bass(Score& s, const Progression& prog, BassStyle style, Voice voice, int volume, int first_row = 0,
          int last_row = rows_per_pattern - 1) {
    for (int row = first_row; row <= last_row; ++row) {
        const Chord& chord = prog[static_cast<std::size_t>(row / rows_per_bar)];
        const int in_bar = row % rows_per_bar;
        const std::uint8_t root = bass_root(chord);
        switch (style) {
            case BassStyle::Held:
                if (in_bar == 0) s.note(row, Bass, root, voice, volume);
                if (in_bar == rows_per_bar - 2) s.release(row, Bass);
                break;
            case BassStyle::Halves:
                if (in_bar % 8 == 0) s.note(row, Bass, root, voice, volume);
                if (in_bar % 8 == 6) s.release(row, Bass);
                break;
            case BassStyle::Eighths:
                if (in_bar % 2 == 0) {
                    const bool lift = in_bar % 8 == 6;
                    s.note(row, Bass, static_cast<std::uint8_t>(root + (lift ? octave : 0)), voice,
                           lift ? volume - 8 : volume);
                } else {
                    s.release(row, Bass);
                }
                break;
            case BassStyle::Offbeat:
                if (in_bar % 4 == 2) s.note(row, Bass, root, voice, volume);
                if (in_bar % 4 == 3) s.release(row, Bass);
                break;
            case BassStyle::Rolling: {
                const bool lift = in_bar % 4 == 2;
                const int accent = in_bar % 4 == 0 ? 0 : 8;
                s.note(row, Bass, static_cast<std::uint8_t>(root + (lift ? octave : 0)), voice, volume - accent);
                break;
            }
        }
    }
}

void kick_every(Score& s, int every, int volume, int first_row = 0, int last_row = rows_per_pattern - 1) {
    for (int row = first_row; row <= last_row; row += every) s.note(row, Kick, c4, Voice::Kick, volume);
}

// Beats two and four of every bar.
void backbeat(Score& s, Voice voice, int volume, int first_row = 0, int last_row = rows_per_pattern - 1) {
    for (int row = first_row; row <= last_row; ++row) {
        if (row % (2 * rows_per_beat) == rows_per_beat) s.note(row, Snare, c4, voice, volume);
    }
}

enum class HatStyle { Quarters, Offbeats, Eighths, Sixteenths };

void hats(Score& s, HatStyle style, int volume, int first_row = 0, int last_row = rows_per_pattern - 1) {
    for (int row = first_row; row <= last_row; ++row) {
        const int beat_pos = row % rows_per_beat;
        switch (style) {
            case HatStyle::Quarters:
                if (beat_pos == 0) s.note(row, Hat, c4, Voice::ClosedHat, volume);
                break;
            case HatStyle::Offbeats:
                if (beat_pos == 2) s.note(row, Hat, c4, Voice::ClosedHat, volume);
                break;
            case HatStyle::Eighths:
                if (beat_pos % 2 == 0) s.note(row, Hat, c4, Voice::ClosedHat, beat_pos == 2 ? volume : volume - 10);
                break;
            case HatStyle::Sixteenths:
                s.note(row, Hat, c4, Voice::ClosedHat, beat_pos == 2 ? volume : volume - 12 + (beat_pos == 0 ? 4 : 0));
                break;
        }
    }
}

void open_hats(Score& s, int volume, int first_row = 0, int last_row = rows_per_pattern - 1) {
    for (int row = first_row; row <= last_row; ++row) {
        if (row % rows_per_beat == 2) s.note(row, Perc, c4, Voice::OpenHat, volume);
    }
}

// Up and down through the chord over two octaves, one note every step
// rows.
void arpeggio(Score& s, const Progression& prog, int step, int volume, int first_row = 0,
              int last_row = rows_per_pattern - 1, Voice voice = Voice::Pluck) {
    constexpr int shape[] = {0, 1, 2, 3, 4, 3, 2, 1};
    int i = 0;
    for (int row = first_row; row <= last_row; row += step, ++i) {
        const Chord& chord = prog[static_cast<std::size_t>(row / rows_per_bar)];
        const std::vector<int> tones = chord_tones(chord);
        const int degree = shape[i % 8];
        const int tone_count = static_cast<int>(tones.size());
        const int semis = tones[static_cast<std::size_t>(degree % tone_count)] + octave * (degree / tone_count);
        const std::uint8_t n = static_cast<std::uint8_t>(fold(chord.root, arp_low) + semis);
        // Accent the first note of each beat so the line grooves.
        s.note(row, Arp, n, voice, row % rows_per_beat == 0 ? volume : volume - 8);
    }
}

void snare_roll(Score& s, int first_row, int last_row, int start_volume, int end_volume) {
    const int span = std::max(1, last_row - first_row);
    for (int row = first_row; row <= last_row; ++row) {
        const int pos = row - first_row;
        const int every = pos < span / 2 ? 4 : (pos < span * 3 / 4 ? 2 : 1);
        if (pos % every != 0) continue;
        s.note(row, Snare, c4, Voice::Snare, start_volume + (end_volume - start_volume) * pos / span);
    }
}

// Quiet snare ghosts between the backbeats and a kick pickup into every
// other bar: the push of the driving sections.
void drive(Score& s, int ghost_volume, int last_row = rows_per_pattern - 1) {
    constexpr int ghosts[] = {7, 10, 15};
    constexpr int pickup = 14;
    for (int bar = 0; bar * rows_per_bar <= last_row; ++bar) {
        const int base = bar * rows_per_bar;
        for (int g : ghosts) {
            if (base + g <= last_row) s.note(base + g, Snare, c4, Voice::Snare, ghost_volume);
        }
        if (bar % 2 == 0 && base + pickup <= last_row) s.note(base + pickup, Kick, c4, Voice::Kick, 44);
    }
}

// A one-bar turnaround into the next phrase: the backbeat gives way to a
// run of snare hits that climbs in the last beat, with an open hat on top.
void fill(Score& s, int first_row) {
    constexpr int hits[] = {4, 10, 12, 13, 14, 15};
    constexpr int volumes[] = {40, 30, 34, 38, 44, 50};
    for (int i = 0; i < 6; ++i) s.note(first_row + hits[i], Snare, c4, Voice::Snare, volumes[i]);
    s.note(first_row + 14, Perc, c4, Voice::OpenHat, 30);
}

void riser(Score& s, int row, int rows, int bpm, int volume) {
    s.note(row, Riser, static_cast<std::uint8_t>(c4 + riser_transpose(rows, bpm)), Voice::Riser, volume);
}

void tempo(Score& s, int row, int bpm) { s.effect(row, Control, xm::Effect::SetSpeedTempo, static_cast<std::uint8_t>(bpm)); }

// Credits, logo on black then the city: a slow pad and bells.
void credits_open(Score& s) {
    const Progression prog = {am9, am9, fmaj7, fmaj7};
    pads(s, prog, 30);
    bass(s, prog, BassStyle::Held, Voice::Bass, 30, 32);
    hats(s, HatStyle::Quarters, 16, 40);
    s.melody(40, 4, Bell, Voice::Bell, 22, "E-5 . C-5 . . . A-4 .");
}

void credits_roll(Score& s) {
    pads(s, main_progression, 32);
    bass(s, main_progression, BassStyle::Halves, Voice::Bass, 36);
    for (int bar = 0; bar < bars_per_pattern; ++bar) {
        s.note(bar * rows_per_bar, Kick, c4, Voice::Kick, 40);
        s.note(bar * rows_per_bar + 10, Kick, c4, Voice::Kick, 30);
    }
    hats(s, HatStyle::Quarters, 20);
    arpeggio(s, main_progression, 4, 22);
    s.melody(0, 4, Bell, Voice::Bell, 22, "E-5 . C-5 . A-4 . C-5 . G-4 . E-5 . D-5 . B-4 .");
}

// Room, then the build-up under the title: the sync boxes count in over a
// dominant pedal, a snare roll and a riser.
void room_and_build(Score& s) {
    const Progression prog = {am, fmaj, dm, emaj};
    pads(s, prog, 34);
    bass(s, prog, BassStyle::Halves, Voice::Bass, 38, 0, 31);
    for (int bar = 0; bar < 2; ++bar) {
        s.note(bar * rows_per_bar, Kick, c4, Voice::Kick, 42);
        s.note(bar * rows_per_bar + 10, Kick, c4, Voice::Kick, 32);
    }
    hats(s, HatStyle::Quarters, 20, 0, 13);
    // The typing close-up: fast, light ticks.
    for (int row = 14; row < 24; ++row) s.note(row, Perc, c4, Voice::ClosedHat, row % 2 == 0 ? 16 : 11);
    hats(s, HatStyle::Quarters, 20, 24, 31);
    arpeggio(s, prog, 2, 20, 0, 31);
    // Build-up.
    bass(s, prog, BassStyle::Eighths, Voice::Bass, 44, 32, 59);
    kick_every(s, rows_per_beat, 48, 32, 59);
    hats(s, HatStyle::Eighths, 26, 32, 59);
    arpeggio(s, prog, 1, 24, 32, 59);
    snare_roll(s, 40, 59, 18, 44);
    riser(s, 32, 32, intro_tempo, 44);
    // A breath before the drop.
    for (Channel ch : {Kick, Snare, Hat, Bass, Arp}) s.release(60, ch);
    release_pads(s, 60);
}

// The title's theme over the main progression, eighth-note steps; it
// returns as Land fades.
constexpr std::string_view title_theme =
    "E-5 . A-5 . B-5 C-6 . B-5 "
    "A-5 . . . G-5 . F-5 . "
    "E-5 . G-5 . C-6 . B-5 . "
    "D-6 . . . B-5 . G-5 ==";

// The groove of the drop and the tunnel.
void drop_groove(Score& s, bool with_arp) {
    pads(s, main_progression, 30);
    bass(s, main_progression, BassStyle::Eighths, Voice::Bass, 46);
    kick_every(s, rows_per_beat, 60);
    backbeat(s, Voice::Clap, 46);
    hats(s, HatStyle::Offbeats, 34);
    if (with_arp) arpeggio(s, main_progression, 1, 22);
}

void drop(Score& s) {
    tempo(s, 0, main_tempo);
    drop_groove(s, true);
    fill(s, 48);
}

void title(Score& s) {
    drop_groove(s, false);
    hats(s, HatStyle::Eighths, 34);
    s.melody(0, 2, Lead, Voice::Lead, 40, title_theme, -octave);
    fill(s, 48);
}

void tunnel(Score& s) {
    drop_groove(s, true);
    bass(s, main_progression, BassStyle::Rolling, Voice::Bass, 46);
    hats(s, HatStyle::Sixteenths, 34);
    open_hats(s, 18, 0, 47);
    drive(s, 14, 47);
    s.melody(0, 2, Lead, Voice::Lead, 38,
             "A-4 . C-5 . E-5 . D-5 C-5 "
             "C-5 . . . A-4 . . . "
             "G-4 . C-5 . E-5 . G-5 . "
             "D-5 . . . . . == .");
    // Into the flash.
    s.release(48, Lead);
    snare_roll(s, 48, 63, 24, 50);
    riser(s, 48, 16, main_tempo, 44);
}

const Progression planet_progression = {fmaj7, gmaj, em7, am};

void planet(Score& s) {
    pads(s, planet_progression, 34);
    bass(s, planet_progression, BassStyle::Held, Voice::Bass, 40);
    for (int bar = 0; bar < bars_per_pattern; ++bar) s.note(bar * rows_per_bar, Kick, c4, Voice::Kick, 44);
    hats(s, HatStyle::Quarters, 18, 8);
    s.melody(8, 4, Bell, Voice::Bell, 30, "A-4 C-5 D-5 . B-4 . G-4 B-4 D-5 . E-5 . C-5 .");
}

void planet_build(Score& s) {
    pads(s, planet_progression, 34);
    bass(s, planet_progression, BassStyle::Halves, Voice::Bass, 42, 0, 31);
    bass(s, planet_progression, BassStyle::Eighths, Voice::Bass, 44, 32, 63);
    kick_every(s, rows_per_beat, 50, 16);
    for (int bar = 0; bar < 1; ++bar) s.note(0, Kick, c4, Voice::Kick, 44);
    hats(s, HatStyle::Offbeats, 26, 32);
    arpeggio(s, planet_progression, 2, 20, 16, 63);
    s.melody(0, 4, Bell, Voice::Bell, 28, "A-5 . C-6 . B-5 . . . G-5 . B-5 . E-6 . . .", -octave);
    snare_roll(s, 48, 63, 22, 48);
    riser(s, 48, 16, main_tempo, 40);
}

const Progression tokamak_progression = {am, fmaj, gmaj, em};

void tokamak(Score& s) {
    pads(s, tokamak_progression, 28);
    bass(s, tokamak_progression, BassStyle::Rolling, Voice::GrowlBass, 46);
    kick_every(s, rows_per_beat, 62);
    backbeat(s, Voice::Snare, 46);
    hats(s, HatStyle::Sixteenths, 34);
    open_hats(s, 16);
    arpeggio(s, tokamak_progression, 1, 18);
    drive(s, 16, 47);
    s.melody(0, 2, Lead, Voice::Lead, 40,
             "A-4 A-4 . C-5 . A-4 G-4 . "
             "F-4 . A-4 . C-5 . A-4 . "
             "G-4 . B-4 . D-5 . E-5 . "
             "E-5 . . . == . . .");
    // Lightning inside the torus.
    for (int row : {6, 22, 30, 38, 54, 62}) s.note(row, Sync, c4, Voice::Crackle, 34);
    fill(s, 48);
}

const Progression sirel_progression = {am, bbmaj, am, bbmaj};

// Sirel: the groove stutters; retriggered hats and glitches between beats.
void sirel(Score& s) {
    pads(s, sirel_progression, 28);
    bass(s, sirel_progression, BassStyle::Eighths, Voice::GrowlBass, 42);
    kick_every(s, rows_per_beat, 58);
    backbeat(s, Voice::Clap, 44);
    hats(s, HatStyle::Eighths, 32);
    constexpr std::uint8_t fast_retrigger = 0x03;
    for (int row : {14, 30, 46, 62}) {
        s.note(row, Perc, c4, Voice::ClosedHat, 28);
        s.effect(row, Perc, xm::Effect::Retrigger, fast_retrigger);
    }
    for (int row : {7, 23, 39}) s.note(row, Sync, c4, Voice::Glitch, 26);
    s.melody(0, 2, Lead, Voice::Lead, 34,
             "A-4 . . . E-5 . . . F-5 . E-5 . A#4 . . . "
             "A-4 . . . E-5 . . . F-5 . G-5 . A#5 . == .");
    // The lead stutters on the turnarounds.
    for (int row : {24, 56}) s.effect(row, Lead, xm::Effect::Retrigger, fast_retrigger);
    // The big glitch: the drums drop out for a beat.
    for (int row = 48; row < 52; ++row) {
        s.release(row, Kick);
        s.release(row, Snare);
        s.release(row, Hat);
    }
}

// Sirel's last bars, the cut to black, and RoomSirel's calm.
void sirel_cut(Score& s) {
    const Progression prog = {am, bbmaj, fmaj7, cmaj7};
    pads(s, prog, 28, 0, 1);
    bass(s, prog, BassStyle::Eighths, Voice::GrowlBass, 42, 0, 29);
    kick_every(s, rows_per_beat, 58, 0, 29);
    backbeat(s, Voice::Clap, 44, 0, 29);
    hats(s, HatStyle::Eighths, 32, 0, 29);
    for (int row : {7, 23}) s.note(row, Sync, c4, Voice::Glitch, 26);
    // RoomSirel from row 32.
    pads(s, prog, 30, 2, 3);
    bass(s, prog, BassStyle::Held, Voice::Bass, 34, 32);
    s.melody(36, 4, Bell, Voice::Bell, 26, "C-5 . E-5 . G-5 . . . B-4 . . . . . . .");
    hats(s, HatStyle::Quarters, 12, 48);
}

void breather(Score& s) {
    const Progression prog = {dm7, em7, fmaj7, gsus};
    pads(s, prog, 30);
    bass(s, prog, BassStyle::Held, Voice::Bass, 36);
    arpeggio(s, prog, 2, 16, 32);
    s.melody(0, 4, Bell, Voice::Bell, 26, "F-5 . A-5 . . . E-5 . G-5 . . . A-5 . C-6 . . . . . D-6 . . . . . . .", -octave);
    for (int bar = 2; bar < bars_per_pattern; ++bar) s.note(bar * rows_per_bar, Kick, c4, Voice::Kick, 36);
    // A soft clock on the beat keeps time through the calm.
    hats(s, HatStyle::Quarters, 12, 0, 47);
    hats(s, HatStyle::Quarters, 16, 48);
    // Lift into Land.
    riser(s, 56, 8, main_tempo, 30);
}

// Land: the groove comes back, medium weight.
void land_groove(Score& s, int last_row) {
    pads(s, main_progression, 30, 0, last_row / rows_per_bar);
    bass(s, main_progression, BassStyle::Eighths, Voice::Bass, 42, 0, last_row);
    kick_every(s, rows_per_beat, 54, 0, last_row);
    backbeat(s, Voice::Clap, 40, 0, last_row);
    hats(s, HatStyle::Offbeats, 30, 0, last_row);
}

void land(Score& s) {
    land_groove(s, rows_per_pattern - 1);
    arpeggio(s, main_progression, 2, 22);
    s.melody(0, 4, Bell, Voice::Bell, 26, "A-4 . C-5 . A-4 . F-4 . E-4 . G-4 . D-5 . B-4 .");
    fill(s, 48);
}

// Land fades out at row 44; Explode begins at 48 with the blast coming: a
// held low E under a roll and a riser.
void land_end(Score& s) {
    land_groove(s, 43);
    arpeggio(s, main_progression, 2, 22, 0, 31);
    arpeggio(s, main_progression, 1, 20, 32, 43);
    // The theme up to row 43, so neither it nor its echo outlasts the fade.
    constexpr int steps_before_fade = 22;
    s.melody(0, 2, Lead, Voice::Lead, 34, first_steps(title_theme, steps_before_fade), -octave);
    s.note(48, Bass, fold(E, bass_low), Voice::GrowlBass, 40);
    const Progression tension = {am, am, am, Chord{E, Quality::Sus4}};
    pads(s, tension, 30, 3, 3);
    snare_roll(s, 48, 63, 20, 52);
    riser(s, 48, 16, main_tempo, 46);
}

const Progression twister_progression = {cmaj, gmaj, am, fmaj};

void explode_and_twist(Score& s) {
    const Progression prog = {am, cmaj, gmaj, fmaj};
    pads(s, prog, 30);
    // The aftermath: a ringing chord over the root, then the lighter groove
    // from row 16.
    bass(s, prog, BassStyle::Held, Voice::Bass, 44, 0, rows_per_bar - 1);
    bass(s, prog, BassStyle::Offbeat, Voice::Bass, 40, 16);
    kick_every(s, rows_per_beat, 50, 16);
    backbeat(s, Voice::Clap, 36, 16);
    open_hats(s, 20, 16);
    arpeggio(s, prog, 2, 20, 16);
}

void twister(Score& s, bool second) {
    pads(s, twister_progression, 28);
    bass(s, twister_progression, BassStyle::Offbeat, Voice::Bass, 42);
    kick_every(s, rows_per_beat, 50);
    backbeat(s, Voice::Clap, 36);
    hats(s, HatStyle::Eighths, 26);
    open_hats(s, 18);
    arpeggio(s, twister_progression, 2, 20);
    s.melody(0, 2, Lead, Voice::Lead, second ? 36 : 32,
             "E-5 . G-5 . C-6 . G-5 . "
             "D-5 . G-5 . B-5 . . . "
             "C-5 . E-5 . A-5 . G-5 . "
             "F-5 . E-5 . C-5 . . ==",
             second ? 0 : -octave);
    if (!second) fill(s, 48);
}

// Final: no drums; a dominant that waits for the last chord.
void final_scene(Score& s) {
    const Progression prog = {fmaj7, gmaj, em7, emaj};
    pads(s, prog, 30);
    bass(s, prog, BassStyle::Held, Voice::Bass, 34);
    s.melody(0, 4, Bell, Voice::Bell, 24, "C-5 . A-4 . . . D-5 . B-4 . G-4 . G#4 . B-4 .");
    arpeggio(s, prog, 4, 14, 36);
    hats(s, HatStyle::Quarters, 12);
}

void resolution(Score& s) {
    const Progression prog = {am9, am9, am9, am9};
    pads(s, prog, 32);
    s.note(0, Bass, bass_root(am), Voice::Bass, 36);
    s.note(0, Bell, xm::note(4, 9), Voice::Bell, 32);
    s.note(8, Bell, xm::note(5, 4), Voice::Bell, 20);
    // Fade the whole mix over the rest of the pattern.
    constexpr std::uint8_t slide_down = 0x01;
    for (int row = 16; row < rows_per_pattern; row += rows_per_beat)
        s.effect(row, Control, xm::Effect::GlobalVolumeSlide, slide_down);
    release_pads(s, 48);
    s.release(48, Bass);
}

using Section = std::function<void(Score&)>;

// What plays at each order of the timeline.
std::array<Section, order_count> sections() {
    return {
        credits_open,                               // 0 Credits: logo, city
        credits_roll,                               // 1 Credits: names
        room_and_build,                             // 2 Room, Computer's boxes
        drop,                                       // 3 the drop
        title,                                      // 4 title
        tunnel,                                     // 5 Tun3d
        planet,                                     // 6 flash, Planet
        planet_build,                               // 7 Planet
        tokamak,                                    // 8 Tokamak
        sirel,                                      // 9 Sirel
        sirel_cut,                                  // 10 cut to black, RoomSirel
        breather,                                   // 11 RoomSirel
        land,                                       // 12 Land
        land_end,                                   // 13 Land fades, Explode
        explode_and_twist,                          // 14 blast, Twister
        [](Score& s) { twister(s, false); },        // 15 Twister
        [](Score& s) { twister(s, true); },         // 16 Twister
        final_scene,                                // 17 Final
        resolution,                                 // 18 the end
    };
}

}  // namespace

xm::Module compose_song(std::span<const Accent> accents) {
    xm::Module m;
    m.name = "zu-sirel";
    m.channels = channel_count;
    m.speed = 6;
    m.tempo = intro_tempo;
    for (Voice v : xm::all_voices) m.instruments.push_back(xm::make_instrument(v));
    const auto parts = sections();
    Carry carry;
    for (int order = 0; order < order_count; ++order) {
        xm::Pattern pattern(rows_per_pattern, channel_count);
        Score score(pattern, carry);
        parts[static_cast<std::size_t>(order)](score);
        apply_accents(order, accents, pattern, carry);
        m.patterns.push_back(std::move(pattern));
        m.orders.push_back(static_cast<std::uint8_t>(order));
    }
    return m;
}

}  // namespace compose
