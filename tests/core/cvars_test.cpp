// Console variables: registration rules, "set", value parsing.
#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/cvars.h"

namespace {

// Drives the console variable system through the command system it registers with: SetUp
// initialises the commands, then the cvars with them, then adds two cvars held in the fixture,
// whose value and text fields "set" then writes. Commands are run as text lines and their standard
// output is captured and compared, an empty string meaning silence. TearDown shuts the system down
// while those records still exist.
class CvarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        commands.init();
        cvars.init(commands);
        ASSERT_TRUE(cvars.add(speed));
        ASSERT_TRUE(cvars.add(path));
    }
    void TearDown() override { cvars.shutdown(); }
    // Returns everything the line printed to standard output; CaptureStdout and GetCapturedStdout
    // must pair around the run.
    std::string run(std::string_view line) {
        testing::internal::CaptureStdout();
        commands.run_line(line);
        return testing::internal::GetCapturedStdout();
    }

    core::CommandSystem commands;
    core::CvarSystem cvars;
    // The default text carries a trailing f; its value is still 1.0, the text's leading number.
    core::Cvar speed{"computer_pulse_speed", "pulse speed", 1.0f, "1.0f"};
    core::Cvar path{"computer_lib", nullptr, 0.0f, "data/computer.zil"};
};

// Lookup ignores case: the upper-case name reaches the lower-case record.
TEST_F(CvarsTest, SetMatchesNamesWithoutRegardToCase) {
    EXPECT_EQ(run("set COMPUTER_PULSE_SPEED 2"), "");
    EXPECT_FLOAT_EQ(speed.value, 2.0f);
    EXPECT_EQ(speed.text, "2");
}

TEST_F(CvarsTest, ValueIsTheTextsLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    };
    // The value is the text's leading decimal number, or 0 where none starts it; a leading space
    // or plus sign is allowed, while hex, inf and nan all give 0.
    const Case cases[] = {
        {"1.5f", 1.5f}, {"93", 93.0f},  {"abc", 0.0f}, {"-0.25x", -0.25f}, {"data/x.zil", 0.0f},
        {".5", 0.5f},   {"+2", 2.0f},   {" 3", 3.0f},  {"1e2", 100.0f},    {"0x10", 0.0f},  // decimal only
        {"inf", 0.0f},  {"nan", 0.0f},  {"", 0.0f},
    };
    for (const Case& c : cases) {
        core::set_value(speed, c.text);
        EXPECT_FLOAT_EQ(speed.value, c.value) << c.text;
        // The text is kept whole even where only a prefix was read as the value.
        EXPECT_EQ(speed.text, c.text);
    }
}

TEST_F(CvarsTest, TextCanGrowAndShrink) {
    run("set computer_lib data/a/much/longer/path/than/before.zil");
    EXPECT_EQ(path.text, "data/a/much/longer/path/than/before.zil");
    run("set computer_lib x");
    EXPECT_EQ(path.text, "x");
}

// Set with other than a name and exactly one value neither prints nor changes anything.
TEST_F(CvarsTest, WrongArgumentCountDoesNothingSilently) {
    EXPECT_EQ(run("set computer_pulse_speed"), "");
    EXPECT_EQ(run("set computer_pulse_speed 1 2"), "");
    EXPECT_FLOAT_EQ(speed.value, 1.0f);
}

TEST_F(CvarsTest, UnknownNameIsReported) {
    EXPECT_EQ(run("set no_such_cvar 1"), "cvar: unknown cvar 'no_such_cvar'\n");
}

// Names clash without regard to case, and a command's name, here wait, is refused too; each
// refusal prints a line and returns false, and the refused record is never written afterwards.
TEST_F(CvarsTest, RefusedRegistrationsKeepTheirDefaults) {
    core::Cvar twin{"Computer_Pulse_Speed", nullptr, 5.0f, "5"};
    core::Cvar clash{"wait", nullptr, 0.0f, "0"};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cvars.add(twin));
    EXPECT_FALSE(cvars.add(clash));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Can't add cvar 'Computer_Pulse_Speed', it already exists\n"
              "Can't add cvar 'wait', a command exists with that name\n");
    run("set Computer_Pulse_Speed 7");
    EXPECT_FLOAT_EQ(twin.value, 5.0f);  // the registered record took the value
    EXPECT_FLOAT_EQ(speed.value, 7.0f);
}

// The list runs from the last registered to the first; a cvar with no description ends in a bare
// space after its name.
TEST_F(CvarsTest, ListShowsTheNewestFirst) {
    testing::internal::CaptureStdout();
    cvars.list();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cvars\n-----\ncomputer_lib \ncomputer_pulse_speed - pulse speed\n");
}

// A numeric cvar whose text is not wholly a number prints a line naming the value taken from its
// leading number; a trailing f, as in the defaults, is accepted silently.
TEST_F(CvarsTest, NoNumberForANumericCvarIsSaidAndKeepsTheLeadingNumber) {
    struct Case {
        const char* line;
        float value;
        const char* said;
    };
    const Case cases[] = {
        {"set computer_pulse_speed 1.5f", 1.5f, ""},  // the defaults' own form
        {"set computer_pulse_speed -.5", -0.5f, ""},
        {"set computer_pulse_speed 2e1", 20.0f, ""},
        {"set computer_pulse_speed 1,5", 1.0f, "cvar: computer_pulse_speed takes a number; '1,5' is none, so its value is 1\n"},
        {"set computer_pulse_speed fast", 0.0f, "cvar: computer_pulse_speed takes a number; 'fast' is none, so its value is 0\n"},
        {"set computer_pulse_speed 3ff", 3.0f, "cvar: computer_pulse_speed takes a number; '3ff' is none, so its value is 3\n"},
        {"set computer_lib data/other.zil", 0.0f, ""},  // a name cvar takes any text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.said) << c.line;
    }
    EXPECT_FLOAT_EQ(speed.value, 3.0f);
    EXPECT_EQ(speed.text, "3ff");
}

// cvarlist matches a prefix without regard to case, lists in registration order unlike list, and
// ends with a count; no match prints a line instead of a count of zero.
TEST_F(CvarsTest, CvarlistShowsValueDefaultAndDescriptionByPrefix) {
    core::Cvar other{"tun3d_speed", nullptr, 1.0f, "1.0f"};
    ASSERT_TRUE(cvars.add(other));
    run("set computer_pulse_speed 4");
    EXPECT_EQ(run("cvarlist COMPUTER_"),
              "computer_pulse_speed \"4\" (default \"1.0f\") - pulse speed\n"
              "computer_lib \"data/computer.zil\" (default \"data/computer.zil\")\n"
              "2 cvars\n");
    EXPECT_EQ(run("cvarlist"),
              "computer_pulse_speed \"4\" (default \"1.0f\") - pulse speed\n"
              "computer_lib \"data/computer.zil\" (default \"data/computer.zil\")\n"
              "tun3d_speed \"1.0f\" (default \"1.0f\")\n"
              "3 cvars\n");
    EXPECT_EQ(run("cvarlist land"), "cvar: no cvar begins with 'land'\n");
}

}  // namespace
