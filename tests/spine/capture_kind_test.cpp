// What a capture path names: a video we write, a video we do not, or a
// directory of frames; and where a video's timeline goes.
#include <gtest/gtest.h>

#include "spine/capture.h"

namespace {

using spine::CaptureKind;

TEST(CaptureKind, VideoExtensionsInAnyCaseOthersRefusedTheRestDirectories) {
    struct Case {
        const char* path;
        CaptureKind kind;
    };
    const Case cases[] = {
        {"demo.mp4", CaptureKind::Video},
        {"out/demo.MP4", CaptureKind::Video},
        {"demo.Mkv", CaptureKind::Video},
        {"demo.webm", CaptureKind::Video},
        {"demo.avi", CaptureKind::UnsupportedVideo},
        {"demo.MOV", CaptureKind::UnsupportedVideo},
        {"demo.gif", CaptureKind::UnsupportedVideo},
        {"frames", CaptureKind::Frames},
        {"frames/", CaptureKind::Frames},
        {"run.v2", CaptureKind::Frames},
        {"mp4", CaptureKind::Frames},
        {"videos.mp4/", CaptureKind::Frames},  // a directory that happens to be named so
    };
    for (const Case& c : cases) EXPECT_EQ(spine::capture_kind(c.path), c.kind) << c.path;
}

TEST(CaptureKind, AVideosTimelineIsNamedAfterIt) {
    EXPECT_EQ(spine::video_timeline_path("demo.mp4"), "demo.timeline.tsv");
    EXPECT_EQ(spine::video_timeline_path("out/take 2.MKV"), "out/take 2.timeline.tsv");
}

}  // namespace
