// Final: the load check refuses a table too short for the three animations;
// the clock waits for the event, slides from 60 rows up by the conversion
// mode in force, starts the fade-out once, steps the frames only strictly
// past their period and wraps them; the generated library covers the screen
// through the whole slide, its side images sit on the centre without a seam,
// and the generator writes the same bytes each run.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/convert.h"
#include "effects/final.h"
#include "gfx2d/image_library.h"

namespace {

namespace fi = effects::finale;
namespace fs = std::filesystem;

constexpr const char* kFile = "data/final.zil";

gfx2d::ImageLibrary library_of(std::size_t count) {
    static const std::vector<std::uint8_t> pixel{3};
    std::vector<gfx2d::ImageSource> sources;
    for (std::size_t i = 0; i < count; ++i) {
        sources.push_back({"image-" + std::to_string(i), 1, 1, 0, gfx2d::ImageStorage::Plain, pixel});
    }
    const gfx2d::PaletteData palette{};
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok());
    auto library = gfx2d::ImageLibrary::load(bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{}, kFile);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

TEST(FinalLibrary, TableMustHoldAllThreeAnimations) {
    struct Case {
        std::size_t count;
        bool ok;
    };
    const Case cases[] = {{1, false}, {10, false}, {23, false}, {24, true}, {30, true}};
    for (const Case& c : cases) {
        const core::Status status = fi::check_library(library_of(c.count));
        EXPECT_EQ(status.ok(), c.ok) << c.count;
        if (!status.ok()) {
            EXPECT_EQ(status.error(), std::string(kFile) + ": needs 24 images but has " + std::to_string(c.count));
        }
    }
}

// Keeps the process's conversion mode as the test found it.
class FinalClock : public ::testing::Test {
protected:
    void SetUp() override { m_mode = core::conversion_mode(); }
    void TearDown() override { core::set_conversion_mode(m_mode); }

    static fi::State running() {
        fi::State s;
        s.running = true;
        return s;
    }

private:
    core::ConversionMode m_mode = core::ConversionMode::Nearest;
};

TEST_F(FinalClock, NothingMovesBeforeTheEvent) {
    fi::State s;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(fi::advance(s, 0.1f, {}));
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.elapsed, 0.0f);
    EXPECT_EQ(s.timer, 0.0f);
    EXPECT_EQ(s.centre_frame, 0);
    EXPECT_EQ(s.side_frame, 0);
    EXPECT_FALSE(s.fade_out_started);
}

// The first running frame jumps from row 0 to just below -60; the
// conversion mode decides the row, as on the hardware.
TEST_F(FinalClock, SlideFollowsTheConversionMode) {
    struct Case {
        core::ConversionMode mode;
        float elapsed;  // one frame of this length
        std::int32_t y;
    };
    const Case cases[] = {
        {core::ConversionMode::TowardZero, 1.0f / 70.0f, -59},  // -59.79 truncated
        {core::ConversionMode::Nearest, 1.0f / 70.0f, -60},
        {core::ConversionMode::TowardZero, 1.0f, -45},
        {core::ConversionMode::Nearest, 2.0f, -30},
        {core::ConversionMode::TowardZero, 3.99f, 0},           // -0.15 truncated
        {core::ConversionMode::Nearest, 10.0f, 0},              // clamped to the total
    };
    for (const Case& c : cases) {
        core::set_conversion_mode(c.mode);
        fi::State s = running();
        fi::advance(s, c.elapsed, {});
        EXPECT_EQ(s.y, c.y) << c.elapsed;
        EXPECT_LE(s.elapsed, 4.0f);
    }
}

TEST_F(FinalClock, SlideEndsAtRowZeroAndStays) {
    fi::State s = running();
    std::int32_t last = -61;
    for (int i = 0; i < 400; ++i) {
        fi::advance(s, 1.0f / 70.0f, {});
        EXPECT_GE(s.y, last) << "the slide only moves down";
        last = s.y;
    }
    EXPECT_EQ(s.elapsed, 4.0f);
    EXPECT_EQ(s.y, 0);
}

// A total time of zero or below is an instant slide: the first running
// frame puts the pictures in place and starts the fade-out, once.
TEST_F(FinalClock, TotalTimeOfZeroOrBelowIsInstant) {
    for (const float total : {0.0f, -1.0f}) {
        fi::State s = running();
        EXPECT_TRUE(fi::advance(s, 1.0f / 70.0f, {.total = total}));
        EXPECT_EQ(s.y, 0) << total;
        EXPECT_FALSE(fi::advance(s, 1.0f / 70.0f, {.total = total}));
        EXPECT_EQ(s.y, 0) << total;
    }
}

// The frame on which the fade-out starts: the first whose elapsed time is
// strictly past total - fade; with a fade as long as the slide, the first.
TEST_F(FinalClock, FadeOutStartsOnceStrictlyPastItsTime) {
    struct Case {
        float total, fade, dt;
        int start_frame;
    };
    const Case cases[] = {
        {4.0f, 1.0f, 0.5f, 7},    // 3.0 is not past 3.0; 3.5 is
        {4.0f, 1.0f, 0.25f, 13},  // 3.25
        {4.0f, 4.0f, 0.1f, 1},    // fade as long as the slide
        {4.0f, 6.0f, 0.1f, 1},    // longer than it
        {4.0f, 0.5f, 10.0f, 1},   // one long stall reaches the end at once
    };
    for (const Case& c : cases) {
        fi::State s = running();
        const fi::Timing timing{c.total, c.fade, 0.25f};
        int started = 0, starts = 0;
        for (int frame = 1; frame <= 40; ++frame) {
            if (fi::advance(s, c.dt, timing)) {
                ++starts;
                if (!started) started = frame;
            }
        }
        EXPECT_EQ(started, c.start_frame) << c.fade << " " << c.dt;
        EXPECT_EQ(starts, 1) << "the fade-out starts only once";
        EXPECT_TRUE(s.fade_out_started);
    }
}

TEST_F(FinalClock, FramesStepOnlyStrictlyPastTheirPeriod) {
    struct Case {
        float dt, anim;
        int first_step;  // frame on which both frames first advance
    };
    const Case cases[] = {
        {0.25f, 0.25f, 2},   // a sum exactly on the period waits
        {0.125f, 0.25f, 3},
        {0.3f, 0.25f, 1},
        {5.0f, 0.25f, 1},    // a stall steps once
    };
    for (const Case& c : cases) {
        fi::State s = running();
        int first = 0;
        for (int frame = 1; frame <= 10 && !first; ++frame) {
            fi::advance(s, c.dt, {4.0f, 1.0f, c.anim});
            if (s.centre_frame == 1) {
                first = frame;
                EXPECT_EQ(s.side_frame, 1);
                EXPECT_EQ(s.timer, 0.0f) << "the overshoot is dropped";
            }
        }
        EXPECT_EQ(first, c.first_step) << c.dt;
    }
}

TEST_F(FinalClock, AnimationsWrapAtTheirOwnLengths) {
    fi::State s = running();
    for (int step = 1; step <= 70; ++step) {
        fi::advance(s, 0.3f, {4.0f, 1.0f, 0.25f});  // one step per frame
        EXPECT_EQ(s.centre_frame, step % fi::kCentreFrames);
        EXPECT_EQ(s.side_frame, step % fi::kSideFrames);
    }
}

// The generated library against the scene that draws it.
const fs::path kPackFile = fs::path(ZU_BINARY_DIR) / "pack" / "final.zil";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "final_gen" / "zu-art-final";
constexpr int kScreenWidth = 320, kScreenHeight = 200;

using scene_test::read_file;

class FinalPack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPackFile)) GTEST_SKIP() << kPackFile << " is not built";
        m_bytes = read_file(kPackFile);
        auto library = gfx2d::ImageLibrary::load(m_bytes, kFile);
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        const core::Status checked = fi::check_library(*m_library);
        ASSERT_TRUE(checked.ok()) << checked.error();
    }

    const gfx2d::Image& at(std::size_t index) const { return m_library->at(index); }
    static std::uint8_t pixel(const gfx2d::Image& image, int x, int y) {
        auto value = gfx2d::image_pixel(image, x, y);
        EXPECT_TRUE(value.ok());
        return value.ok() ? value.value() : 0;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
};

// The frame is never cleared, so the centre picture must cover every row
// of the screen from y = -60 to y = 0.
TEST_F(FinalPack, CentreCoversTheScreenThroughTheSlide) {
    for (int f = 0; f < fi::kCentreFrames; ++f) {
        const gfx2d::Image& centre = at(static_cast<std::size_t>(f));
        EXPECT_EQ(centre.width, kScreenWidth) << f;
        EXPECT_GE(centre.height, kScreenHeight + int(fi::kSlideHeight)) << f;
    }
}

// Every side frame matches the centre pictures along its edges, so the
// opaque rectangles leave no seam, and lies wholly on the screen.
TEST_F(FinalPack, SideImagesSitOnTheCentreWithoutSeams) {
    struct Side {
        std::size_t base;
        int x;
    };
    for (const Side side : {Side{fi::kLeftBase, fi::kLeftX}, Side{fi::kRightBase, fi::kRightX}}) {
        const gfx2d::Image& first = at(side.base);
        EXPECT_LE(side.x + first.width, kScreenWidth);
        for (int f = 0; f < fi::kSideFrames; ++f) {
            const gfx2d::Image& image = at(side.base + static_cast<std::size_t>(f));
            ASSERT_EQ(image.width, first.width);
            ASSERT_EQ(image.height, first.height);
            for (int c = 0; c < fi::kCentreFrames; ++c) {
                const gfx2d::Image& centre = at(static_cast<std::size_t>(c));
                for (int y = 0; y < image.height; ++y) {
                    for (int x : {0, image.width - 1}) {
                        ASSERT_EQ(pixel(image, x, y), pixel(centre, side.x + x, y)) << f << " " << c << " " << x << "," << y;
                    }
                }
                for (int x = 0; x < image.width; ++x) {
                    ASSERT_EQ(pixel(image, x, image.height - 1), pixel(centre, side.x + x, image.height - 1));
                }
            }
        }
    }
}

TEST(FinalGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"final.zil"});
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
