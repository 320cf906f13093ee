// Where the pictures change, and what the music does there. Each row of the
// table is one sync event of a scene (or a run of them), so moving a scene's
// event means moving one line here.
#include "tools/compose/accents.h"

#include <array>

#include "tools/compose/score.h"
#include "tools/compose/song.h"

namespace compose {
namespace {

using xm::Voice;

constexpr Accent table[] = {
    // Credits: logo on black, the city, then four roles typed in and out.
    {0, 12, 12, 1, AccentKind::LogoIn, 0},
    {0, 30, 30, 1, AccentKind::LogoOut, 0},
    {0, 40, 40, 1, AccentKind::SceneIn, 0},
    {0, 48, 48, 1, AccentKind::Text, 0},
    {0, 55, 55, 1, AccentKind::Text, 1},
    {0, 60, 60, 1, AccentKind::Text, 2},
    {0, 62, 62, 1, AccentKind::Text, 3},
    {1, 4, 4, 1, AccentKind::Text, 0},
    {1, 11, 11, 1, AccentKind::Text, 1},
    {1, 16, 16, 1, AccentKind::Text, 2},
    {1, 18, 18, 1, AccentKind::Text, 3},
    {1, 24, 24, 1, AccentKind::Text, 0},
    {1, 31, 31, 1, AccentKind::Text, 1},
    {1, 36, 36, 1, AccentKind::Text, 2},
    {1, 38, 38, 1, AccentKind::Text, 3},
    {1, 44, 44, 1, AccentKind::Text, 0},
    {1, 51, 51, 1, AccentKind::Text, 1},
    {1, 56, 56, 1, AccentKind::Text, 2},
    {1, 58, 58, 1, AccentKind::Text, 3},
    // Room: the room fades in, the coder, the typing close-up and back.
    {2, 0, 0, 1, AccentKind::SceneIn, 0},
    {2, 8, 8, 1, AccentKind::Reveal, 0},
    {2, 14, 14, 1, AccentKind::Reveal, 1},
    {2, 24, 24, 1, AccentKind::Reveal, 2},
    // Computer: six boxes start and turn on, then pairs of start/on.
    {2, 32, 32, 1, AccentKind::SceneStart, 24},
    {2, 36, 41, 1, AccentKind::BoxStart, 0},
    {2, 42, 47, 1, AccentKind::BoxOn, 0},
    {2, 48, 48, 1, AccentKind::BoxStart, 1},
    {2, 49, 49, 1, AccentKind::BoxOn, 1},
    {2, 51, 51, 1, AccentKind::BoxStart, 3},
    {2, 52, 52, 1, AccentKind::BoxOn, 3},
    {2, 54, 54, 1, AccentKind::BoxStart, 2},
    {2, 55, 55, 1, AccentKind::BoxOn, 2},
    {2, 57, 57, 1, AccentKind::BoxStart, 5},
    {2, 58, 58, 1, AccentKind::BoxOn, 5},
    {3, 0, 0, 1, AccentKind::Pulse, 0},
    {3, 12, 20, 1, AccentKind::Ping, 0},
    {3, 24, 32, 1, AccentKind::Ping, 9},
    {3, 34, 34, 1, AccentKind::Leave, 0},
    {3, 36, 44, 1, AccentKind::Ping, 18},
    {3, 48, 55, 1, AccentKind::Ping, 27},
    {3, 56, 56, 1, AccentKind::Slide, 0},
    {4, 0, 0, 1, AccentKind::Title, 0},
    {4, 34, 34, 1, AccentKind::Title, 1},
    {4, 51, 53, 1, AccentKind::Exit, 0},
    // Tun3d ends in a white flash; Planet slides its character in and out.
    {5, 0, 0, 1, AccentKind::SceneStart, 44},
    {6, 0, 0, 1, AccentKind::Flash, 0},
    {6, 8, 8, 1, AccentKind::SceneStart, 20},
    {6, 32, 32, 1, AccentKind::Reveal, 3},
    {7, 0, 0, 1, AccentKind::Reveal, 4},
    {7, 16, 16, 1, AccentKind::Reveal, 5},
    {7, 48, 48, 1, AccentKind::Reveal, 6},
    // Tokamak; Sirel glitches, then cuts to black; RoomSirel follows the
    // silence.
    {8, 0, 0, 1, AccentKind::SceneStart, 46},
    {9, 0, 0, 1, AccentKind::SceneStart, 40},
    {9, 48, 48, 1, AccentKind::Glitch, 0},
    {10, 30, 30, 1, AccentKind::Cut, 0},
    {10, 32, 32, 1, AccentKind::SceneStart, 16},
    // Land fades out; Explode's blast.
    {12, 0, 0, 1, AccentKind::SceneStart, 40},
    {13, 44, 44, 1, AccentKind::FadeOut, 0},
    {13, 48, 48, 1, AccentKind::SceneStart, 20},
    {14, 0, 0, 1, AccentKind::Explosion, 0},
    {14, 16, 16, 1, AccentKind::SceneStart, 36},
    // Twister's greetings step in every four rows.
    {14, 51, 51, 1, AccentKind::Greet, 0},
    {15, 4, 60, 4, AccentKind::Greet, 1},
    {16, 0, 56, 4, AccentKind::Greet, 16},
    // Final fades in.
    {17, 0, 0, 1, AccentKind::SceneStart, 20},
    {17, 36, 36, 1, AccentKind::FadeIn, 0},
};

// A minor pentatonic, the scale every ping and box is tuned to: offsets
// above A.
constexpr std::array<int, 5> pentatonic = {0, 3, 5, 7, 10};
constexpr int pitch_a = 9;
constexpr int pitch_e = 4;

std::uint8_t pentatonic_note(int degree, int octave) {
    const int size = static_cast<int>(pentatonic.size());
    const int a = xm::note(octave, pitch_a);
    return static_cast<std::uint8_t>(a + 12 * (degree / size) + pentatonic[static_cast<std::size_t>(degree % size)]);
}

void silence_all(Score& s, int row, bool hard) {
    for (int ch = 0; ch < Channel::Control; ++ch) {
        s.release(row, static_cast<Channel>(ch));
        if (hard) s.set_volume(row, static_cast<Channel>(ch), 0);
    }
}

void play(Score& s, const Accent& a, int row, int param) {
    constexpr std::uint8_t c4 = xm::note(4, 0);
    switch (a.kind) {
        case AccentKind::SceneStart: s.note(row, Cymbal, c4, Voice::Crash, param); break;
        case AccentKind::LogoIn:
            s.note(row, Bell, xm::note(5, pitch_a), Voice::Bell, 44);
            s.note(row, Sync, xm::note(6, pitch_a), Voice::Blip, 26);
            break;
        case AccentKind::LogoOut: s.note(row, Bell, xm::note(5, pitch_e), Voice::Bell, 30); break;
        case AccentKind::SceneIn: s.note(row, Cymbal, c4, Voice::Crash, 22); break;
        case AccentKind::Text: s.note(row, Sync, pentatonic_note(param + 5, 3), Voice::Blip, 14); break;
        case AccentKind::BoxStart: s.note(row, Sync, pentatonic_note(param + 5, 3), Voice::Blip, 30); break;
        case AccentKind::BoxOn: s.note(row, Sync, pentatonic_note(param + 10, 3), Voice::Blip, 36); break;
        case AccentKind::Pulse:
            s.note(row, Boom, c4, Voice::Impact, 60);
            s.note(row, Cymbal, c4, Voice::Crash, 44);
            s.note(row, Sync, c4, Voice::Glitch, 40);
            break;
        case AccentKind::Ping: s.note(row, Sync, pentatonic_note(5 + (param * 3) % 8, 4), Voice::Blip, 20); break;
        case AccentKind::Leave: s.note(row, Cymbal, c4, Voice::Crash, 38); break;
        case AccentKind::Slide:
            s.note(row, Riser, static_cast<std::uint8_t>(c4 + riser_transpose(8, main_tempo)), Voice::Riser, 40);
            break;
        case AccentKind::Title:
            if (param == 0) s.note(row, Boom, c4, Voice::Impact, 56);
            s.note(row, Cymbal, c4, Voice::Crash, 44);
            s.note(row, Sync, xm::note(6, pitch_a), Voice::Blip, 30);
            break;
        case AccentKind::Exit:
            s.note(row, Snare, c4, Voice::Snare, 50);
            s.note(row, Sync, pentatonic_note(12 - 2 * param, 4), Voice::Blip, 34);
            break;
        case AccentKind::Flash:
            s.note(row, Boom, c4, Voice::Impact, 60);
            s.note(row, Cymbal, c4, Voice::Crash, 46);
            break;
        case AccentKind::Reveal: s.note(row, Sync, pentatonic_note(7 + param, 4), Voice::Blip, 24); break;
        case AccentKind::Glitch:
            s.note(row, Sync, c4, Voice::Glitch, 44);
            s.note(row, Cymbal, c4, Voice::Crash, 36);
            break;
        case AccentKind::Cut: silence_all(s, row, true); break;
        case AccentKind::FadeOut: silence_all(s, row, false); break;
        case AccentKind::Explosion:
            s.note(row, Boom, c4, Voice::Impact, 64);
            s.note(row, Cymbal, c4, Voice::Crash, 50);
            s.note(row, Kick, c4, Voice::Kick, 64);
            break;
        case AccentKind::Greet: s.note(row, Sync, pentatonic_note(5 + (param * 2) % 7, 3), Voice::Blip, 16); break;
        case AccentKind::FadeIn:
            s.note(row, Bell, xm::note(5, pitch_e), Voice::Bell, 36);
            s.note(row, Cymbal, c4, Voice::Crash, 18);
            break;
    }
}

}  // namespace

std::span<const Accent> accent_table() { return table; }

void apply_accents(int order, xm::Pattern& pattern, Carry& carry) {
    Score s(pattern, carry);
    for (const Accent& a : table) {
        if (a.order != order) continue;
        int param = a.param;
        for (int row = a.first_row; row <= a.last_row; row += a.step) play(s, a, row, param++);
    }
}

}  // namespace compose
