// The heard position of a device: between its callbacks, through a starved
// device, a latency, a reset, and a history that has moved on.
#include <gtest/gtest.h>

#include <vector>

#include "io/music.h"
#include "io/music_timeline.h"

namespace {

constexpr std::size_t kBuffer = 2048;  // 8 marks of 256 frames
constexpr double kBufferSeconds = static_cast<double>(kBuffer) / io::kSampleRate;  // 46.4 ms
// Half a frame, so a time never lands on a frame's edge.
constexpr double kHalfFrame = 0.5 / io::kSampleRate;

// Marks that number the 256-frame pieces: the position heard at frame f is
// then f / 256 (the row word holds the piece, the order word 0).
std::vector<std::uint32_t> numbered_marks(std::uint32_t first_piece) {
    std::vector<std::uint32_t> marks;
    for (std::uint32_t i = 0; i < kBuffer / io::kMarkFrames; ++i) marks.push_back((first_piece + i) << 16);
    return marks;
}

std::uint32_t piece(std::uint32_t packed) { return packed >> 16; }

TEST(HeardTimeline, FollowsTheClockWithinEachBuffer) {
    io::HeardTimeline timeline;
    timeline.reset(99u << 16);
    EXPECT_EQ(piece(timeline.heard(5.0)), 99u);  // nothing rendered yet

    // The device asks at 10.0 s and then every buffer's length.
    for (std::uint32_t i = 0; i < 4; ++i) timeline.add_buffer(10.0 + i * kBufferSeconds, kBuffer, numbered_marks(i * 8));
    struct Case {
        double seconds;
        std::uint32_t piece;
    };
    constexpr double kPiece = static_cast<double>(io::kMarkFrames) / io::kSampleRate;
    const Case cases[] = {
        {9.99, 99},                           // before the first buffer plays: the reset's position
        {10.0, 0},
        {10.0 + 2.5 * kPiece, 2},             // within the first buffer, not at its start
        {10.0 + 7.9 * kPiece, 7},
        {10.0 + 8.1 * kPiece, 8},             // the second buffer
        {10.0 + 3 * kBufferSeconds + 5.5 * kPiece, 29},
        {10.0 + 4 * kBufferSeconds + 1.0, 31},  // starved: the last piece rendered, no further
    };
    for (const Case& c : cases) EXPECT_EQ(piece(timeline.heard(c.seconds)), c.piece) << c.seconds;
}

TEST(HeardTimeline, ABufferPlaysOnlyAfterTheOneBeforeItOrItsLatency) {
    io::HeardTimeline timeline(0.1);
    timeline.reset(0);
    timeline.add_buffer(1.0, kBuffer, numbered_marks(0));
    EXPECT_EQ(timeline.heard_frame(1.05), 0u);  // still within the latency
    EXPECT_EQ(timeline.heard_frame(1.1 + kBufferSeconds / 2 + kHalfFrame), kBuffer / 2);

    // A late callback (a busy machine): the first buffer ran out and stays
    // at its end until the next one is heard; the frame never goes back.
    timeline.add_buffer(1.3, kBuffer, numbered_marks(8));
    EXPECT_EQ(timeline.heard_frame(1.35), kBuffer);
    EXPECT_EQ(timeline.heard_frame(1.4), kBuffer);
    EXPECT_EQ(piece(timeline.heard(1.4 + 3.5 * io::kMarkFrames / double(io::kSampleRate))), 11u);
}

TEST(HeardTimeline, AResetForgetsWhatWasQueued) {
    io::HeardTimeline timeline;
    timeline.reset(0);
    timeline.add_buffer(1.0, kBuffer, numbered_marks(0));
    timeline.reset(7u << 16);  // a seek
    EXPECT_EQ(piece(timeline.heard(1.02)), 7u);
    timeline.add_buffer(1.03, kBuffer, numbered_marks(40));
    EXPECT_EQ(piece(timeline.heard(1.03)), 40u);
    EXPECT_EQ(timeline.heard_frame(1.03), 0u);  // frames count from the reset
}

TEST(HeardTimeline, ALongRunKeepsOnlyRecentHistory) {
    io::HeardTimeline timeline;
    timeline.reset(0);
    // Ten minutes of buffers: the ring has wrapped many times.
    const int buffers = static_cast<int>(600.0 / kBufferSeconds);
    for (int i = 0; i < buffers; ++i) {
        timeline.add_buffer(i * kBufferSeconds, kBuffer, numbered_marks(static_cast<std::uint32_t>(i) * 8 % 0x10000));
    }
    const int last = buffers - 1;
    const double now = last * kBufferSeconds + 0.5 * kBufferSeconds + kHalfFrame;
    EXPECT_EQ(timeline.heard_frame(now), static_cast<std::uint64_t>(last) * kBuffer + kBuffer / 2);
    EXPECT_EQ(piece(timeline.heard(now)), (static_cast<std::uint32_t>(last) * 8 + 4) % 0x10000);
    // A reading far behind the history: the oldest position kept, not the reset's.
    EXPECT_NE(timeline.heard(1.0), 0u);
}

}  // namespace
