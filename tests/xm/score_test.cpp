// The composer's note helpers that accents lean on: which voice a row
// strikes, and a choke that silences a ringing hit without touching the
// hit itself.
#include <gtest/gtest.h>

#include <optional>

#include "tools/compose/score.h"

namespace {

using compose::Channel;
using xm::Voice;

TEST(Score, StruckNamesTheVoiceANoteStarts) {
    xm::Pattern pattern(compose::rows_per_pattern, compose::channel_count);
    compose::Carry carry;
    compose::Score s(pattern, carry);
    constexpr std::uint8_t c4 = xm::note(4, 0);
    s.note(4, Channel::Snare, c4, Voice::Clap, 40);
    s.note(5, Channel::Perc, c4, Voice::OpenHat, 20);  // a panned channel: the note carries its panning
    s.release(6, Channel::Snare);
    s.set_volume(7, Channel::Snare, 10);  // a volume alone starts nothing
    s.note(compose::rows_per_pattern - 1, Channel::Sync, c4, Voice::Blip, 20);

    struct Case {
        int row;
        Channel ch;
        std::optional<Voice> voice;
    };
    const Case cases[] = {
        {4, Channel::Snare, Voice::Clap},
        {5, Channel::Perc, Voice::OpenHat},
        {6, Channel::Snare, std::nullopt},
        {7, Channel::Snare, std::nullopt},
        {4, Channel::Kick, std::nullopt},
        {compose::rows_per_pattern - 1, Channel::Sync, Voice::Blip},
        {-1, Channel::Snare, std::nullopt},  // rows outside the pattern strike nothing
        {compose::rows_per_pattern, Channel::Snare, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.struck(c.row, c.ch), c.voice) << "row " << c.row << " channel " << c.ch;
    }
}

TEST(Score, ChokeFadesTheRowAndKeepsItsNote) {
    xm::Pattern pattern(compose::rows_per_pattern, compose::channel_count);
    compose::Carry carry;
    compose::Score s(pattern, carry);
    s.note(12, Channel::Snare, xm::note(4, 0), Voice::Clap, 40);
    const xm::Cell hit = pattern.at(12, Channel::Snare);
    s.choke(12, Channel::Snare);
    s.choke(compose::rows_per_pattern, Channel::Snare);  // past the end: ignored

    const xm::Cell& choked = pattern.at(12, Channel::Snare);
    EXPECT_EQ(choked.note, hit.note);
    EXPECT_EQ(choked.instrument, hit.instrument);
    EXPECT_EQ(choked.volume, hit.volume);
    EXPECT_EQ(choked.effect, static_cast<std::uint8_t>(xm::Effect::VolumeSlide));
    EXPECT_EQ(choked.param & 0xF0, 0);  // down, not up
    EXPECT_GT(choked.param & 0x0F, 0);
    EXPECT_EQ(s.struck(12, Channel::Snare), Voice::Clap);
}

}  // namespace
