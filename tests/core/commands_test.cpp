// The console's tokeniser, command buffer, waits and command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"

namespace {

using core::CommandArgs;
using core::CommandSystem;

std::vector<std::string> counted(const core::TokenizedLine& line) {
    std::vector<std::string> out;
    for (std::string_view token : line.args()) out.emplace_back(token);
    return out;
}

TEST(Tokenizer, CutsLinesIntoCountedTokens) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"set a 1", {"set", "a", "1"}},
        {"   spaced    out  ", {"spaced", "out"}},
        {"effect_setTime \"Computer\" 3 0", {"effect_setTime", "Computer", "3", "0"}},
        {"say \"two words\" after", {"say", "two words", "after"}},
        {"\"a\"b", {"a", "b"}},                // a closing quote ends the token
        {"un\"quoted\"", {"un\"quoted\""}},   // a quote inside a bare token is kept
        {"wait 2#comment", {"wait"}},          // the token before "#" is not counted
        {"wait 2 #comment", {"wait", "2"}},
        {"\"has # inside\"", {}},              // "#" ends even a quoted token
        {"# whole line", {}},
        {"tab\there", {"tab\there"}},          // only the space separates
        {"", {}},
        {"\"\" x", {"", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(counted(core::tokenize(c.line)), c.tokens) << c.line;
    }
}

TEST(Tokenizer, RefusesLinesOfThreeHundredEightyThreeCharacters) {
    EXPECT_FALSE(core::tokenize(std::string(382, 'a')).too_long);
    EXPECT_EQ(core::tokenize(std::string(382, 'a')).count, 1);
    EXPECT_TRUE(core::tokenize(std::string(383, 'a')).too_long);

    std::string many;  // the most tokens a line can hold
    for (int i = 0; i < 191; ++i) many += "a ";
    EXPECT_EQ(core::tokenize(many).count, 191);
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.init();
        system.add("record", nullptr, nullptr, [this](CommandArgs args) {
            std::string line;
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (i) line += ' ';
                line += args[i];
            }
            ran.push_back(line);
        });
    }
    std::string run_capturing(std::string_view line) {
        testing::internal::CaptureStdout();
        system.run_line(line);
        return testing::internal::GetCapturedStdout();
    }

    CommandSystem system;
    std::vector<std::string> ran;
};

TEST_F(CommandsTest, RunsKnownCommandsAndReportsUnknownOnes) {
    EXPECT_EQ(run_capturing("record a b"), "");
    EXPECT_EQ(ran, (std::vector<std::string>{"record a b"}));
    EXPECT_EQ(run_capturing("nothing here"), "cmd: unknown command 'nothing'\n");
    EXPECT_EQ(run_capturing("RECORD"), "cmd: unknown command 'RECORD'\n");  // exact lookup
    EXPECT_EQ(run_capturing("%s%n"), "cmd: unknown command '%s%n'\n");      // printed literally
    EXPECT_EQ(run_capturing(std::string(383, 'x')), "cmd: command string is too long\n");
}

TEST_F(CommandsTest, RefusesADuplicateName) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(system.add("wait", nullptr, nullptr, [](CommandArgs) {}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cmd: command wait already exists\n");
    EXPECT_TRUE(system.add("Wait", nullptr, nullptr, [](CommandArgs) {}));  // names are exact
}

TEST_F(CommandsTest, BufferRunsLinesAcrossCarriageReturnsAndEmptyLines) {
    system.queue_text("record 1\r\n\nrecord 2\n");
    system.run_buffer();
    EXPECT_EQ(ran, (std::vector<std::string>{"record 1", "record 2"}));
    EXPECT_TRUE(system.buffered().empty());
}

TEST_F(CommandsTest, WaitframeHoldsTheRestForOneTick) {
    system.queue_text("record 1\nwaitframe\nrecord 2\n");
    system.run_buffer();
    EXPECT_EQ(ran.size(), 1u);
    system.tick(0.01f);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(CommandsTest, TimedWaitCountsDownThenRunsOnTheFollowingTick) {
    system.queue_text("wait 0.05\nrecord after\n");
    system.run_buffer();
    EXPECT_FLOAT_EQ(system.wait_time(), 0.05f);
    system.tick(0.03f);  // 0.02 left
    system.tick(0.03f);  // reaches <= 0, still runs nothing
    EXPECT_TRUE(ran.empty());
    system.tick(0.03f);
    EXPECT_EQ(ran, (std::vector<std::string>{"record after"}));
}

TEST_F(CommandsTest, WaitsThatDoNotStopTheBuffer) {
    for (const char* line : {"wait 0", "wait -1", "wait 2#comment", "wait", "wait 1 2"}) {
        ran.clear();
        system.queue_text(std::string(line) + "\nrecord x\n");
        system.run_buffer();
        EXPECT_EQ(ran.size(), 1u) << line;
    }
}

TEST_F(CommandsTest, QueueRefusesTextThatDoesNotFitAndSaysSo) {
    EXPECT_TRUE(system.queue_text(std::string(core::kCommandBufferSize - 2, 'a')));
    EXPECT_EQ(system.buffered().size(), core::kCommandBufferSize - 2);
    EXPECT_FALSE(system.queue_text("b"));  // used + 1 + 1 is not below the capacity
    EXPECT_EQ(system.buffered().size(), core::kCommandBufferSize - 2);
}

// `count` lines "record <i>", each ending in "\n".
std::string numbered_lines(int count, int from = 0) {
    std::string text;
    for (int i = from; i < from + count; ++i) text += "record " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> numbered_records(int count, int from = 0) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) out.push_back("record " + std::to_string(i));
    return out;
}

// A script longer than the buffer runs whole and in order, its waits
// included: its lines enter the buffer as the lines before them leave it.
TEST_F(CommandsTest, ScriptLongerThanTheBufferRunsWholeInOrder) {
    std::string script = numbered_lines(500);  // about 5 KB
    script += "waitframe\n";
    script += numbered_lines(500, 500);         // about 9.9 KB in all
    ASSERT_GT(script.size(), 9000u);
    ASSERT_TRUE(system.queue_script("data/demo.cfg", script).ok());
    EXPECT_LT(system.buffered().size(), core::kCommandBufferSize);
    system.run_buffer();
    EXPECT_EQ(ran, numbered_records(500));
    EXPECT_FALSE(system.idle());
    system.tick(0.01f);
    EXPECT_EQ(ran, numbered_records(1000));
    EXPECT_TRUE(system.idle());
}

TEST_F(CommandsTest, TextQueuedBehindALongScriptRunsAfterIt) {
    ASSERT_TRUE(system.queue_script("data/demo.cfg", "waitframe\n" + numbered_lines(1000)).ok());
    system.run_buffer();
    const char* argv[] = {"zu-sirel", "-record", "cli"};
    system.queue_command_line(argv);
    system.tick(0.01f);
    std::vector<std::string> expected = numbered_records(1000);
    expected.push_back("record cli");
    EXPECT_EQ(ran, expected);
}

// A second long script queued while the first still waits outside the
// buffer goes behind it, and neither loses a line, even when the buffer is
// too full to end the line it holds before the first script.
TEST_F(CommandsTest, TwoLongScriptsRunOneAfterTheOther) {
    ASSERT_TRUE(system.queue_text(std::string(core::kCommandBufferSize - 2, ' ')));  // not yet ended
    ASSERT_TRUE(system.queue_script("a.cfg", "waitframe\n" + numbered_lines(900)).ok());  // 10 KB
    ASSERT_TRUE(system.queue_script("b.cfg", numbered_lines(600, 900)).ok());
    testing::internal::CaptureStdout();
    system.run_buffer();
    system.tick(0.01f);
    testing::internal::GetCapturedStdout();  // the line of spaces is too long to run
    EXPECT_EQ(ran, numbered_records(1500));
    EXPECT_TRUE(system.idle());
}

TEST_F(CommandsTest, ScriptWithALineNoBufferHoldsIsRefusedWhole) {
    const std::string script = "record 1\n# " + std::string(core::kCommandBufferSize, 'x') + "\nrecord 2\n";
    const core::Status queued = system.queue_script("data/demo.cfg", script);
    ASSERT_FALSE(queued.ok());
    EXPECT_EQ(queued.error(), "cmd: 'data/demo.cfg' (" + std::to_string(script.size()) +
                                  " bytes) is refused: its line 2 of 8195 bytes does not fit the command buffer of "
                                  "8192 bytes");
    system.run_buffer();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(system.idle());
}

// A command line cannot wait outside the buffer: what does not fit is
// dropped from the first line that does not fit on, and one line says so.
TEST_F(CommandsTest, CommandLineThatOverflowsSaysHowManyWereDropped) {
    std::vector<std::string> words{"zu-sirel"};
    for (int i = 0; i < 1000; ++i) {
        words.push_back("-record");
        words.push_back(std::to_string(i));
    }
    words.push_back("-record");  // a short one after the overflow stays dropped
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());

    testing::internal::CaptureStdout();
    system.queue_command_line(argv);
    const std::string said = testing::internal::GetCapturedStdout();
    system.tick(0.0f);
    ASSERT_FALSE(ran.empty());
    const std::size_t kept = ran.size();
    EXPECT_EQ(ran, numbered_records(static_cast<int>(kept)));
    EXPECT_EQ(said, "cmd: the command buffer is full: " + std::to_string(1001 - kept) +
                        " of the command line's 1001 queued commands were dropped\n");
}

// The remaining wait is kept in double and tick subtracts the frame time
// from it, so a wait ends whenever a frame can still be told apart from it;
// the stall check asks the same arithmetic, so it fires exactly for the
// waits that never end.
TEST_F(CommandsTest, LongWaitsCountDownOrAreKnownNeverToEnd) {
    constexpr float kFrame = 1.0f / 70.0f;
    struct Case {
        const char* seconds;
        bool waits;         // the buffer stops behind the wait
        bool counts_down;   // a frame lowers the remaining time
    };
    const Case cases[] = {
        {"300000", true, true},   // 2^18 s and above stood still in float
        {"1e10", true, true},
        {"1e30", true, false},
        {"3.4e38", true, false},
        {"inf", false, false},    // not decimal text: no number, no wait
        {"nan", false, false},
        {"-1", false, false},
    };
    for (const Case& c : cases) {
        ran.clear();
        system.queue_text("wait " + std::string(c.seconds) + "\nrecord after\n");
        system.run_buffer();
        EXPECT_EQ(ran.empty(), c.waits) << c.seconds;
        const double before = system.wait_time();
        system.tick(kFrame);
        EXPECT_EQ(system.wait_time() < before, c.counts_down) << c.seconds;
        EXPECT_EQ(system.wait_outlasts_frames(kFrame), c.waits && !c.counts_down) << c.seconds;
        system.shutdown();
        SetUp();
    }
}

TEST_F(CommandsTest, WaitPastTheFloatLimitEndsAfterItsFrames) {
    // 300,000 s at 70 frames a second is 21,000,000 frames; a float wait
    // stood still at 300,000 for ever.
    system.queue_text("wait 300000\nrecord after\n");
    system.run_buffer();
    constexpr float kFrame = 1.0f / 70.0f;
    long ticks = 0;
    while (ran.empty() && ticks < 22'000'000) {
        system.tick(kFrame);
        ++ticks;
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"record after"}));
    EXPECT_GE(ticks, 21'000'000);
    EXPECT_LE(ticks, 21'000'002);
}

TEST_F(CommandsTest, CommandLineQueuesMinusAndRunsPlusAtOnce) {
    const char* argv[] = {"zu-sirel", "-record", "a", "b", "-fullscreen", "+record", "now", "-nosound", "stray"};
    system.queue_command_line(argv);
    EXPECT_EQ(ran, (std::vector<std::string>{"record now"}));
    EXPECT_EQ(system.buffered(), "record a b\n");
    system.tick(0.0f);
    EXPECT_EQ(ran.back(), "record a b");
}

TEST_F(CommandsTest, CommandLineStartsOnItsOwnLineBehindAWaitingScript) {
    system.queue_text("waitframe\nrecord script");
    system.run_buffer();
    const char* argv[] = {"zu-sirel", "-record", "cli"};
    system.queue_command_line(argv);
    EXPECT_EQ(system.buffered(), "record script\nrecord cli\n");
}

TEST_F(CommandsTest, OverlongPlusLineIsRefusedWithoutOverrun) {
    const std::string long_argument(400, 'z');
    const char* argv[] = {"zu-sirel", "+record", long_argument.c_str()};
    testing::internal::CaptureStdout();
    system.queue_command_line(argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cmd: command string is too long\n");
    EXPECT_TRUE(ran.empty());
}

TEST(CommandArgs, OutOfRangeIndexGivesTheEmptyString) {
    const std::string_view tokens[] = {"name", "one"};
    EXPECT_EQ(core::arg(tokens, 1), "one");
    EXPECT_EQ(core::arg(tokens, 2), "");
    EXPECT_EQ(core::arg(tokens, -1), "");
}

}  // namespace
