// How each scene sounds where it starts and where its pictures change. The
// rows come from elsewhere: the scene starts from the timeline script, the
// picture changes from the scenes' sync event tables. Here each scene has a
// rule that turns its start and its n-th event into a sound, so moving an
// event in a scene moves its accent with it on the next build.
#include "tools/compose/accents.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/log.h"
#include "tools/compose/score.h"
#include "tools/compose/song.h"

namespace compose {
namespace {

using xm::Voice;

// ---------------------------------------------------------------------------
// Each scene's sound: the crash that greets its start, and what its n-th
// event plays.

// Where an event's param comes from: a count of the events the rule has
// matched so far, or the event's own parameter.
enum class ParamFrom { Count, Parameter };

struct EventRule {
    int first = 0;  // event indices first, first + stride, ... up to last
    int last = 0;
    int stride = 1;
    AccentKind kind = AccentKind::Reveal;
    ParamFrom from = ParamFrom::Count;
    int base = 0;   // the count's first value
    int cycle = 0;  // when nonzero, the count wraps at this
};

using K = AccentKind;
using P = ParamFrom;

constexpr EventRule credits_rules[] = {
    {0, 0, 1, K::LogoIn, P::Count, 0, 0},
    {1, 1, 1, K::LogoOut, P::Count, 0, 0},
    {2, 2, 1, K::SceneIn, P::Count, 0, 0},
    {3, 18, 1, K::Text, P::Count, 0, 4},  // heading in, names in, heading out, names out
};
constexpr EventRule room_rules[] = {
    {0, 0, 1, K::SceneIn, P::Count, 0, 0},
    {1, 3, 1, K::Reveal, P::Count, 0, 0},  // the coder, the typing close-up and back
};
constexpr EventRule computer_rules[] = {
    {0, 5, 1, K::BoxStart, P::Parameter, 0, 0},
    {6, 11, 1, K::BoxOn, P::Parameter, 0, 0},
    {12, 18, 2, K::BoxStart, P::Parameter, 0, 0},
    {13, 19, 2, K::BoxOn, P::Parameter, 0, 0},
    {20, 20, 1, K::Pulse, P::Count, 0, 0},
    {21, 21, 1, K::GlitchOff, P::Count, 0, 0},
    {22, 48, 1, K::Ping, P::Count, 0, 0},
    {49, 49, 1, K::Leave, P::Count, 0, 0},
    {50, 57, 1, K::Ping, P::Count, 27, 0},  // the pings go on counting after the leave
    {58, 58, 1, K::Slide, P::Count, 0, 0},
    {59, 60, 1, K::Title, P::Count, 0, 0},
    {61, 63, 1, K::Exit, P::Count, 0, 0},  // title, shoulders, head: one step down the scale each
};
constexpr EventRule tun3d_rules[] = {{0, 0, 1, K::Flash, P::Count, 0, 0}};
constexpr EventRule planet_rules[] = {{0, 3, 1, K::Reveal, P::Count, 3, 0}};
constexpr EventRule sirel_rules[] = {
    {0, 0, 1, K::Glitch, P::Count, 0, 0},
    {1, 1, 1, K::Cut, P::Count, 0, 0},
};
constexpr EventRule land_rules[] = {{0, 0, 1, K::FadeOut, P::Count, 0, 0}};
constexpr EventRule explode_rules[] = {{0, 0, 1, K::Explosion, P::Count, 0, 0}};
constexpr EventRule twister_rules[] = {{0, 30, 1, K::Greet, P::Count, 0, 0}};
constexpr EventRule final_rules[] = {{0, 0, 1, K::FadeIn, P::Count, 0, 0}};

// The crash dynamic of a scene's start; none where the scene's start is
// marked otherwise (the opening of the song, the room's own first event).
constexpr int no_start_accent = 0;

struct SceneSound {
    std::string_view scene;
    int start_crash = no_start_accent;
    std::span<const EventRule> rules;
};

const std::array<SceneSound, 12> scene_sounds = {{
    {"Credits", no_start_accent, credits_rules},
    {"Room", no_start_accent, room_rules},
    {"Computer", 24, computer_rules},
    {"Tun3d", 44, tun3d_rules},
    {"Planet", 20, planet_rules},
    {"Tokamak", 46, {}},
    {"Sirel", 40, sirel_rules},
    {"RoomSirel", 16, {}},
    {"Land", 40, land_rules},
    {"Explode", 20, explode_rules},
    {"Twister", 36, twister_rules},
    {"Final", 20, final_rules},
}};

// Scene names match without regard to case, as the sequencer matches them.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const SceneSound* sound_of(std::string_view scene) {
    for (const SceneSound& s : scene_sounds) {
        if (same_name(s.scene, scene)) return &s;
    }
    return nullptr;
}

const core::Effect* find_effect(std::span<core::Effect* const> effects, std::string_view name) {
    for (const core::Effect* e : effects) {
        if (e != nullptr && e->name != nullptr && same_name(e->name, name)) return e;
    }
    return nullptr;
}

// An event that no rule of its scene covers still gets a blip, so the
// picture change is heard while the scene's sound catches up.
constexpr AccentKind unruled_kind = AccentKind::Reveal;

Accent accent_for(const SceneEvents& scene, int index) {
    const EventRow& row = scene.rows[static_cast<std::size_t>(index)];
    Accent a{{row.order, row.row}, unruled_kind, 0};
    const SceneSound* sound = sound_of(scene.scene);
    if (sound != nullptr) {
        for (const EventRule& rule : sound->rules) {
            if (index < rule.first || index > rule.last || (index - rule.first) % rule.stride != 0) continue;
            int count = (index - rule.first) / rule.stride;
            if (rule.cycle > 0) count %= rule.cycle;
            a.kind = rule.kind;
            a.param = rule.from == ParamFrom::Parameter ? row.parameter : rule.base + count;
            return a;
        }
    }
    core::log_print("compose: %.*s's event %d at %d:%d has no accent of its own; it gets a blip\n",
                    static_cast<int>(scene.scene.size()), scene.scene.data(), index, row.order, row.row);
    return a;
}

bool before(const Accent& a, const Accent& b) {
    return a.at.order < b.at.order || (a.at.order == b.at.order && a.at.row < b.at.row);
}

// ---------------------------------------------------------------------------
// The sounds.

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

// A hit on the drum channel in the row before rings into an accent's first
// moments; choked on its own row, it leaves room for the accent to speak.
void make_room(Score& s, int row, Channel drums) {
    if (s.struck(row - 1, drums)) s.choke(row - 1, drums);
}

void play(Score& s, AccentKind kind, int row, int param) {
    constexpr std::uint8_t c4 = xm::note(4, 0);
    switch (kind) {
        case AccentKind::SceneStart: s.note(row, Cymbal, c4, Voice::Crash, param); break;
        case AccentKind::LogoIn:
            s.note(row, Bell, xm::note(5, pitch_a), Voice::Bell, 44);
            s.note(row, Sync, xm::note(6, pitch_a), Voice::Blip, 26);
            break;
        case AccentKind::LogoOut: s.note(row, Bell, xm::note(5, pitch_e), Voice::Bell, 30); break;
        case AccentKind::SceneIn: s.note(row, Cymbal, c4, Voice::Crash, 22); break;
        case AccentKind::Text:
            // The blip doubled by the arpeggio's pluck, whose bright attack
            // carries over the bells' ring.
            s.note(row, Sync, pentatonic_note(param + 5, 3), Voice::Blip, 14);
            s.note(row, Arp, pentatonic_note(param + 5, 3), Voice::Pluck, 22);
            break;
        case AccentKind::BoxStart: s.note(row, Sync, pentatonic_note(param + 5, 3), Voice::Blip, 30); break;
        case AccentKind::BoxOn: s.note(row, Sync, pentatonic_note(param + 10, 3), Voice::Blip, 36); break;
        case AccentKind::Pulse:
            s.note(row, Boom, c4, Voice::Impact, 60);
            s.note(row, Cymbal, c4, Voice::Crash, 44);
            s.note(row, Sync, c4, Voice::Glitch, 40);
            break;
        case AccentKind::GlitchOff: s.note(row, Sync, xm::note(6, pitch_e), Voice::Blip, 30); break;
        case AccentKind::Ping:
            make_room(s, row, Snare);
            s.note(row, Sync, pentatonic_note(5 + (param * 3) % 8, 4), Voice::Blip, 20);
            break;
        case AccentKind::Leave:
            // A choked crash: the pings that follow are not washed over.
            s.note(row, Cymbal, c4, Voice::Crash, 38);
            s.choke(row + 1, Cymbal);
            break;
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
        case AccentKind::FadeOut:
            // The groove stops on one low hit and lets the picture go.
            silence_all(s, row, false);
            s.note(row, Kick, c4, Voice::Kick, 56);
            s.note(row, Boom, c4, Voice::Impact, 40);
            s.note(row, Cymbal, c4, Voice::Crash, 26);
            break;
        case AccentKind::Explosion:
            s.note(row, Boom, c4, Voice::Impact, 64);
            s.note(row, Cymbal, c4, Voice::Crash, 50);
            s.note(row, Kick, c4, Voice::Kick, 64);
            break;
        case AccentKind::Greet:
            // An open hat in the row before would wash over a greeting off
            // the beat: it closes there instead.
            if (s.struck(row - 1, Perc) == Voice::OpenHat) s.note(row - 1, Perc, c4, Voice::ClosedHat, 20);
            // The first name steps in on a bell.
            if (param == 0) s.note(row, Bell, xm::note(5, pitch_a), Voice::Bell, 30);
            s.note(row, Sync, pentatonic_note(5 + (param * 2) % 7, 3), Voice::Blip, 16);
            break;
        case AccentKind::FadeIn:
            s.note(row, Bell, xm::note(5, pitch_e), Voice::Bell, 36);
            s.note(row, Cymbal, c4, Voice::Crash, 18);
            break;
    }
}

}  // namespace

std::vector<SceneEvents> scene_events(std::span<core::Effect* const> effects) {
    std::vector<SceneEvents> out;
    for (const core::Effect* e : effects) {
        if (e == nullptr || e->name == nullptr) continue;
        SceneEvents scene{e->name, {}};
        for (const core::SyncEvent& ev : e->events) scene.rows.push_back({ev.order, ev.row, ev.parameter});
        out.push_back(std::move(scene));
    }
    return out;
}

core::Result<std::vector<Accent>> accent_table(const Timeline& timeline, std::span<core::Effect* const> effects) {
    std::vector<Accent> accents;
    for (const SceneStart& start : timeline.starts) {
        const core::Effect* effect = find_effect(effects, start.effect);
        if (effect == nullptr) return core::Error{"the timeline starts '" + start.effect + "', which is no scene"};
        const SceneSound* sound = sound_of(effect->name);
        if (sound != nullptr && sound->start_crash != no_start_accent) {
            accents.push_back({start.at, AccentKind::SceneStart, sound->start_crash});
        }
    }
    for (const SceneEvents& scene : scene_events(effects)) {
        for (int i = 0; i < static_cast<int>(scene.rows.size()); ++i) accents.push_back(accent_for(scene, i));
    }
    // Stable, so on a shared row the start sounds first and events keep
    // their scene's order.
    std::stable_sort(accents.begin(), accents.end(), before);
    return accents;
}

void apply_accents(int order, std::span<const Accent> accents, xm::Pattern& pattern, Carry& carry) {
    Score s(pattern, carry);
    for (const Accent& a : accents) {
        if (a.at.order == order) play(s, a.kind, a.at.row, a.param);
    }
}

}  // namespace compose
