// The sequencer: switching once a start is reached or passed, sync events, next-after,
// the first effect and a second start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/convert.h"
#include "spine/sequencer.h"

namespace {

using core::Effect;
using core::SyncEvent;

// Collects begin, draw and event entries from every effect in the order they happen. SetUp clears
// it, and some tests clear it mid-way so the comparison covers only the frames after that point.
std::vector<std::string> g_log;

// Sync event handler that logs its parameter, so the log shows which events fired and in what
// order.
void note_event(int parameter) { g_log.push_back("event " + std::to_string(parameter)); }

class SequencerTest : public ::testing::Test {
protected:
    // The hooks read and record fixture members: position is what frame() just set, plays counts
    // each play call, and seeks records each (order, row) the sequencer asks for. The lambdas
    // capture this, which works because the sequencer is a member of the same fixture.
    SequencerTest()
        : sequencer(spine::SequencerHooks{
              .position = [this] { return position; },
              .play = [this] { ++plays; },
              .seek = [this](int order, int row) { seeks.push_back({order, row}); },
          }) {}

    // Each test starts with an empty log, a fresh command system, and a registry built from table
    // before startup is given the commands the tests run.
    void SetUp() override {
        g_log.clear();
        commands.init();
        sequencer.create_registry(table);
        ASSERT_TRUE(sequencer.startup(commands).ok());
    }

    // The effect's update does nothing, while begin and draw each log a word. A frame's log
    // entries therefore show whether the current scene began and whether it drew.
    Effect make(const char* name) {
        return Effect{.name = name,
                      .update = [](float) {},
                      .draw = [] { g_log.push_back("draw"); },
                      .begin = [] { g_log.push_back("begin"); }};
    }
    // One frame of the loop: update, then the after-present switch.
    bool frame(std::uint16_t order, std::uint16_t row) {
        // The position is set first because the position hook reads it during update. update's
        // false return ends the loop, and after_present is where the current scene can change,
        // after the frame has drawn.
        position = {order, row};
        const bool keep_going = sequencer.update(0.01f);
        sequencer.after_present(0.01f);
        return keep_going;
    }
    void run(std::string_view line) { commands.run_line(line); }

    io::MusicPosition position{0, 0};
    int plays = 0;
    std::vector<std::pair<int, int>> seeks;
    Effect computer = make("Computer");
    Effect credits = make("Credits");
    Effect land = make("Land");
    // The table order becomes the registry order, which decides ties between equal starts.
    std::array<Effect*, 3> table{&computer, &credits, &land};
    core::CommandSystem commands;
    spine::Sequencer sequencer;
};

// Three table effects plus the end marker appended at index 3. find matches names without regard
// to case, so "LAND" finds Land.
TEST_F(SequencerTest, RegistryEndsWithTheEndMarker) {
    ASSERT_EQ(sequencer.count(), 4);
    EXPECT_STREQ(sequencer.entries()[3]->name, "demo_end");
    EXPECT_EQ(sequencer.find("LAND"), &land);
    EXPECT_EQ(sequencer.find("nothing"), nullptr);
}

TEST_F(SequencerTest, SwitchesOnceThePositionHasReachedOrPassedTheNextStart) {
    // Computer 0:0, Credits 4:0, Land 6:0, end 10:0; each row is the
    // position a frame reads and the scene current after it.
    struct Step {
        io::MusicPosition position;
        const char* current;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"exact start row", {{{3, 63}, "Computer"}, {{4, 0}, "Credits"}, {{4, 1}, "Credits"}}},
        {"start row skipped", {{{3, 63}, "Computer"}, {{4, 1}, "Credits"}}},
        {"a whole order skipped", {{{3, 10}, "Computer"}, {{5, 2}, "Credits"}, {{6, 0}, "Land"}}},
        {"a whole scene skipped", {{{3, 63}, "Computer"}, {{7, 0}, "Land"}}},
        {"failed readings pass nothing",
         {{{io::kNoPosition, io::kNoPosition}, "Computer"},
          {{3, io::kNoPosition}, "Computer"},
          {{4, 2}, "Credits"},
          {{io::kNoPosition, io::kNoPosition}, "Credits"}}},
        {"past the end at once", {{{2, 0}, "Computer"}, {{11, 3}, "demo_end"}}},
        {"not yet reached", {{{0, 5}, "Computer"}, {{3, 63}, "Computer"}}},
    };
    for (const Case& c : cases) {
        run("effect_setTime Computer 0 0");
        run("effect_setTime Credits 4 0");
        run("effect_setTime Land 6 0");
        run("demo_setEndTime 10 0");
        // Clears the started flags so one case does not carry them into the next; as the
        // second-start test shows, a set flag keeps begin from running again.
        for (Effect* effect : table) effect->started = 0;
        run("demo_start");
        ASSERT_EQ(sequencer.current(), &computer);
        for (const Step& step : c.steps) {
            frame(step.position.order, step.position.row);
            EXPECT_STREQ(sequencer.current()->name, step.current)
                << c.what << ", at " << step.position.order << ":" << step.position.row;
        }
    }
}

// End at 10:0: frame(10, 2) still returns true and makes the marker current afterwards. Only the
// next frame, which updates with the marker current, returns false.
TEST_F(SequencerTest, EndsAtTheMarkerAndStaysPastIt) {
    run("effect_setTime Computer 0 0");
    run("effect_setTime Credits 4 0");
    run("demo_setEndTime 10 0");
    run("demo_start");
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(frame(9, 63));
    EXPECT_EQ(sequencer.current(), &credits);  // Credits' start was passed on the way
    EXPECT_TRUE(frame(10, 2));
    EXPECT_FALSE(frame(10, 3));
    EXPECT_STREQ(sequencer.current()->name, "demo_end");
}

// Land's start lies after the end, so Credits is followed by the marker. At 10:0 Credits begins
// and draws, since begin runs on a scene's first drawn frame rather than at the switch. At 10:1
// nothing draws.
TEST_F(SequencerTest, EndMarkerStopsTheLoopOnTheFollowingFrame) {
    run("effect_setTime Credits 4 0");
    run("demo_setEndTime 10 0");
    run("effect_setTime Land 20 0");
    run("demo_start");
    frame(4, 0);
    EXPECT_EQ(sequencer.current(), &credits);
    g_log.clear();
    EXPECT_TRUE(frame(10, 0));  // Credits draws; the marker becomes current after
    EXPECT_EQ(g_log, (std::vector<std::string>{"begin", "draw"}));
    g_log.clear();
    EXPECT_FALSE(frame(10, 1));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SequencerTest, EventsFireOnceInTableOrderWhenTheirRowHasPassed) {
    // Fields are order, row, fired, parameter, handler. Rows 36 to 38 are due together at 2:40;
    // row 50 waits.
    std::array<SyncEvent, 4> events{{
        {2, 36, 0, 0, note_event},
        {2, 37, 0, 1, note_event},
        {2, 38, 0, 2, note_event},
        {2, 50, 0, 3, note_event},
    }};
    computer.events = events;
    run("demo_start");
    frame(1, 40);  // another order: nothing
    frame(2, 40);  // all three due rows fire in one frame
    frame(2, 41);
    frame(2, 0xFFFF);  // a failed position reading fires nothing
    frame(3, 60);      // order 2 passed between frames: row 50 never fires
    EXPECT_EQ(g_log, (std::vector<std::string>{"begin", "draw", "event 0", "event 1", "event 2", "draw", "draw",
                                               "draw", "draw"}));
    // The fired count stays 0 because events are only checked while their own order is current.
    EXPECT_EQ(events[3].fired, 0);
}

// Land shares Credits' 4:0 start, and next_after(Credits) skips it for the marker at 9:0. Only a
// later start counts as next.
TEST_F(SequencerTest, NextAfterBreaksTiesByTableOrder) {
    run("effect_setTime Computer 0 0");
    run("effect_setTime Credits 4 0");
    run("effect_setTime Land 4 0");
    run("demo_setEndTime 9 0");
    EXPECT_EQ(sequencer.next_after(&computer), &credits);
    EXPECT_EQ(sequencer.next_after(&credits), sequencer.find("demo_end"));  // Land is never next
}

// The bare command prints the current choice. The name is matched without regard to case and
// printed as registered, and an unknown name leaves no first effect.
TEST_F(SequencerTest, FirstEffectIsCurrentAtOnceWhateverThePosition) {
    run("effect_setTime Computer 0 0");
    run("effect_setTime Credits 4 0");
    run("effect_setTime Land 6 0");
    testing::internal::CaptureStdout();
    run("effect_setFirst");
    run("effect_setFirst land");
    run("effect_setFirst");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no first effect set\nfirst effect is 'Land'\n");
    run("demo_start");
    EXPECT_EQ(sequencer.current(), &land);
    EXPECT_EQ(sequencer.next(), nullptr);
    EXPECT_TRUE(seeks.empty());  // the music starts from where it is
    run("effect_setFirst nothing");
    EXPECT_EQ(sequencer.first(), nullptr);
}

// The second demo_start plays again and reselects Computer at 4:1. Neither scene logs begin on the
// next frame because both started flags are still set.
TEST_F(SequencerTest, SecondStartReselectsWithoutBeginningAgain) {
    run("effect_setTime Credits 4 0");
    run("demo_start");
    frame(0, 1);
    frame(4, 0);
    frame(4, 1);
    g_log.clear();
    run("demo_start");
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(sequencer.current(), &computer);
    frame(4, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw"}));  // no second begin
}

// A wrong argument count is ignored without output; only the unknown name prints.
TEST_F(SequencerTest, UnknownNamesAndWrongCounts) {
    testing::internal::CaptureStdout();
    run("effect_setTime Nobody 1 2");
    run("effect_setTime Land 1");
    run("demo_setEndTime 3");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "effect: couldn't find effect 'Nobody'\n");
}

// With seeking on, demo_start seeks to Land's 6:8. Credits lies before that at 4:0 and draws in
// 3D, so the skip sets the conversion mode to Nearest. Once Credits is not 3D, the mode is left
// untouched.
TEST_F(SequencerTest, SeekToTheFirstEffectTakesTheModeAThreeDSceneBeforeItLeaves) {
    credits.draws_3d = true;
    run("effect_setTime Computer 0 0");
    run("effect_setTime Credits 4 0");
    run("effect_setTime Land 6 8");
    sequencer.set_first(&land);
    sequencer.seek_to_first_on_start(true);
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    run("demo_start");
    EXPECT_EQ(seeks, (std::vector<std::pair<int, int>>{{6, 8}}));
    EXPECT_EQ(core::conversion_mode(), core::ConversionMode::Nearest);

    credits.draws_3d = false;
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    run("demo_start");
    EXPECT_EQ(core::conversion_mode(), core::ConversionMode::TowardZero);
}

}  // namespace
