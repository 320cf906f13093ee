// Chords, melody text and the note helpers the song is written with.
#include "tools/compose/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/convert.h"

namespace compose {
namespace {

constexpr int semitones_per_octave = 12;
constexpr int max_volume = 64;

// Semitone of a natural note letter above C; any other character, lowercase included, gives -1 so
// the token is rejected.
int note_letter(char c) {
    switch (c) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

// A token is a note only when it is exactly three characters: letter, then '#' for sharp (any
// other middle character means natural), then an octave digit. So "C#5" becomes xm::note(5, 1) and
// "A-4" becomes xm::note(4, 9); ".", "A4" or "c-4" all become xm::no_note.
std::uint8_t parse_token(std::string_view token) {
    if (token == "==") return xm::note_off;
    if (token.size() != 3) return xm::no_note;
    const int letter = note_letter(token[0]);
    if (letter < 0 || !std::isdigit(static_cast<unsigned char>(token[2]))) return xm::no_note;
    const int sharp = token[1] == '#' ? 1 : 0;
    return xm::note(token[2] - '0', letter + sharp);
}

// The mix: how loud each voice sits against the others at the same
// dynamic. Every sample is rendered to the same peak, so this is where the
// balance lives; the parts only say how hard they play.
float mix_level(xm::Voice voice) {
    switch (voice) {
        case xm::Voice::Kick: return 0.9f;
        case xm::Voice::Snare: return 1.15f;
        case xm::Voice::Clap: return 1.25f;
        case xm::Voice::ClosedHat: return 1.4f;
        case xm::Voice::OpenHat: return 1.3f;
        case xm::Voice::Bass: return 0.8f;
        case xm::Voice::GrowlBass: return 0.8f;
        case xm::Voice::Pluck: return 1.2f;
        case xm::Voice::Lead: return 0.9f;
        default: return 1.0f;
    }
}

// Where each channel sits in the stereo field (0 left, 128 centre, 255
// right). The low end and the lead stay in the middle; the pad voices
// spread wide so the chords surround the groove.
constexpr std::uint8_t centre = 128;

// Channels not listed sit at centre, and Score::note writes no panning effect for them, which
// leaves their effect column free for choke.
std::uint8_t channel_pan(Channel ch) {
    switch (ch) {
        case Hat: return 160;
        case Perc: return 100;
        case PadA: case PadB: return 64;
        case PadA3: case PadB3: return 192;
        case Arp: return 92;
        case Bell: return 168;
        case Echo: return 72;
        case Sync: return 150;
        default: return centre;
    }
}

}  // namespace

// The instrument number is the voice's position in xm::all_voices plus one. A voice missing from
// the list lands one past the last instrument, which struck() then rejects.
std::uint8_t instrument_of(xm::Voice voice) {
    const auto at = std::find(xm::all_voices.begin(), xm::all_voices.end(), voice);
    return static_cast<std::uint8_t>(at - xm::all_voices.begin() + 1);
}

// Add9 is built on the minor triad, with the ninth as 14 semitones. Qualities with four tones make
// pads() drop the root.
std::vector<int> chord_tones(const Chord& chord) {
    switch (chord.quality) {
        case Quality::Minor: return {0, 3, 7};
        case Quality::Major: return {0, 4, 7};
        case Quality::Sus2: return {0, 2, 7};
        case Quality::Sus4: return {0, 5, 7};
        case Quality::Minor7: return {0, 3, 7, 10};
        case Quality::Major7: return {0, 4, 7, 11};
        case Quality::Add9: return {0, 3, 7, 14};
    }
    // Reached only for a value outside the enum: just the root.
    return {0};
}

// Treats note value 1 as pitch class 0. The double modulo keeps the offset in 0..11 even for
// negative semitones, because C++ % keeps the sign. For a lowest note of class 7, semitone 9 gives
// offset 2 and semitone 5 gives ((5-7)%12+12)%12 = 10.
std::uint8_t fold(int semitone, std::uint8_t lowest) {
    const int low_class = (lowest - 1) % semitones_per_octave;
    const int offset = ((semitone - low_class) % semitones_per_octave + semitones_per_octave) % semitones_per_octave;
    return static_cast<std::uint8_t>(lowest + offset);
}

double row_seconds(int bpm) {
    constexpr double ticks_per_row = 6.0;
    constexpr double tick_beats = 2.5;  // a tick lasts 2.5 / bpm seconds
    // At bpm 125 a row lasts 6 * 2.5 / 125 = 0.12 s.
    return ticks_per_row * tick_beats / bpm;
}

int riser_transpose(int rows, int bpm) {
    // The sample's length over the wanted length is the speed-up needed, and 12 * log2 of that is
    // the pitch shift. When the sample is twice as long as the span, the riser plays 12 semitones
    // up.
    const double ratio = xm::riser_seconds / (rows * row_seconds(bpm));
    return core::to_int_nearest(semitones_per_octave * std::log2(ratio));
}

std::vector<std::uint8_t> parse_melody(std::string_view text) {
    std::vector<std::uint8_t> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        // find gives npos after the last token, so min clamps it to the end. Empty tokens from
        // trailing spaces add no step.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) steps.push_back(parse_token(text.substr(at, end - at)));
        at = end;
    }
    return steps;
}

// Cuts the text just after the count-th token, before its space. For "E-5 . A-5", a count of 2
// gives "E-5 .".
std::string_view first_steps(std::string_view text, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count && at < text.size(); ++i) {
        while (at < text.size() && text[at] == ' ') ++at;
        at = std::min(text.find(' ', at), text.size());
    }
    return text.substr(0, at);
}

xm::Cell* Score::cell(int row, Channel ch) {
    if (row < 0 || row >= m_pattern.rows()) return nullptr;
    return &m_pattern.at(row, ch);
}

const xm::Cell* Score::cell(int row, Channel ch) const {
    if (row < 0 || row >= m_pattern.rows()) return nullptr;
    return &m_pattern.at(row, ch);
}

void Score::note(int row, Channel ch, std::uint8_t n, xm::Voice voice, int volume) {
    xm::Cell* c = cell(row, ch);
    if (c == nullptr) return;
    c->note = n;
    c->instrument = instrument_of(voice);
    // The part's dynamic is scaled by the voice's mix level, then clamped. A ClosedHat at 40 gives
    // 56, but at 50 it would give 70, so it is held to 64.
    c->volume = xm::volume(std::clamp(core::to_int_nearest(static_cast<float>(volume) * mix_level(voice)), 0, max_volume));
    // Triggering an instrument resets the channel to the sample's panning,
    // so the channel's place is set again with every note.
    const std::uint8_t pan = channel_pan(ch);
    // Panning goes in only if the effect column is empty, so an effect written earlier on that
    // cell wins. An effect written later replaces the panning.
    if (pan != centre && c->effect == 0) {
        c->effect = static_cast<std::uint8_t>(xm::Effect::SetPanning);
        c->param = pan;
    }
}

void Score::release(int row, Channel ch) {
    xm::Cell* c = cell(row, ch);
    if (c == nullptr) return;
    c->note = xm::note_off;
    // Instrument 0 keeps the note-off from retriggering the sample.
    c->instrument = 0;
    c->volume = 0;
}

void Score::effect(int row, Channel ch, xm::Effect e, std::uint8_t param) {
    xm::Cell* c = cell(row, ch);
    if (c == nullptr) return;
    c->effect = static_cast<std::uint8_t>(e);
    c->param = param;
}

void Score::set_volume(int row, Channel ch, int volume) {
    xm::Cell* c = cell(row, ch);
    if (c == nullptr) return;
    // Unlike note(), no mix level is applied, only the clamp.
    c->volume = xm::volume(std::clamp(volume, 0, max_volume));
}

void Score::choke(int row, Channel ch) {
    // Down by 15 of 64 on every tick after the first: gone by the fifth.
    constexpr std::uint8_t fastest_slide_down = 0x0F;
    effect(row, ch, xm::Effect::VolumeSlide, fastest_slide_down);
}

std::optional<xm::Voice> Score::struck(int row, Channel ch) const {
    const xm::Cell* c = cell(row, ch);
    // Empty cells, note-offs, cells without an instrument and instrument numbers beyond all_voices
    // all count as no strike.
    if (c == nullptr || c->note == xm::no_note || c->note == xm::note_off || c->instrument == 0) return std::nullopt;
    const std::size_t index = c->instrument - 1u;
    if (index >= xm::all_voices.size()) return std::nullopt;
    return xm::all_voices[index];
}

void Score::melody(int start, int step, Channel ch, xm::Voice voice, int volume, std::string_view text,
                   int transpose) {
    constexpr int echo_delay = 3;       // rows: a dotted eighth
    constexpr float echo_level = 0.4f;
    // At volume 40 the echo plays at 16.
    const int echo_volume = core::to_int_nearest(static_cast<float>(volume) * echo_level);
    const std::vector<std::uint8_t> steps = parse_melody(text);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int row = start + static_cast<int>(i) * step;
        // A release also silences the echo three rows later. A "." step writes nothing, so the
        // previous note rings on.
        if (steps[i] == xm::note_off) {
            release(row, ch);
            release(row + echo_delay, Echo);
        } else if (steps[i] != xm::no_note) {
            // The transpose moves both the note and its echo.
            const auto n = static_cast<std::uint8_t>(steps[i] + transpose);
            note(row, ch, n, voice, volume);
            note(row + echo_delay, Echo, n, voice, echo_volume);
        }
    }
}

}  // namespace compose
