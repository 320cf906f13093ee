// The scene kit: cvar records take their value from their default text; the
// image table fills every slot or names the first image it cannot place; the
// shared init registers in table order, loads, and on failure logs one line
// under the scene's name and shuts the scene down. And the scenes keep to
// the kit's layering: none includes another's header or looks a cvar up by
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/cvars.h"
#include "effects/kit.h"
#include "gfx2d/image_library.h"

namespace {

namespace fs = std::filesystem;
namespace kit = effects::kit;

TEST(KitCvar, ValueIsTheDefaultTextsLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {{"1.0f", 1.0f}, {"0.125f", 0.125f}, {"20", 20.0f}, {"0.1f", 0.1f},
                          {"data/x.zil", 0.0f}, {"", 0.0f}};
    for (const Case& c : cases) {
        const core::Cvar cvar = kit::cvar("kit_test_cvar", c.text, "what it tunes");
        EXPECT_EQ(cvar.value, c.value) << c.text;
        EXPECT_EQ(cvar.text, c.text);
        EXPECT_STREQ(cvar.name, "kit_test_cvar");
        EXPECT_STREQ(cvar.description, "what it tunes");
    }
    EXPECT_EQ(kit::cvar("kit_test_cvar", "1").description, nullptr);
}

// A library of 1 x 1 images with the given names, in order.
gfx2d::ImageLibrary library_of(const std::vector<std::string>& names) {
    static const std::vector<std::uint8_t> pixel{3};
    static std::vector<std::vector<std::uint8_t>> keep;  // a library views its bytes
    std::vector<gfx2d::ImageSource> sources;
    for (const std::string& name : names) sources.push_back({name, 1, 1, 0, gfx2d::ImageStorage::Plain, pixel});
    auto bytes = gfx2d::write_image_library(sources, gfx2d::PaletteData{});
    EXPECT_TRUE(bytes.ok());
    keep.push_back(bytes.value());
    auto library = gfx2d::ImageLibrary::load(keep.back(), "data/kit.zil");
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

TEST(KitImages, EverySlotFilledOrTheFirstProblemNamed) {
    const gfx2d::ImageLibrary library = library_of({"a", "b", "b-2", "b-3", "c"});
    struct Case {
        const char* second;  // the wanted image between "c" and "a"
        int frames;
        std::string error;  // empty: found
    };
    const Case cases[] = {
        {"b", 3, ""},
        {"b", 5, "data/kit.zil: \"b\" needs 5 frames but the library ends after 4"},
        {"d", 1, "data/kit.zil: no image \"d\""},
    };
    for (const Case& c : cases) {
        std::size_t first = 99, second = 99, third = 99;
        const kit::WantedImage wanted[] = {{"c", &first}, {c.second, &second, c.frames}, {"a", &third}};
        const core::Status found = kit::find_images(library, wanted);
        if (c.error.empty()) {
            ASSERT_TRUE(found.ok()) << found.error();
            EXPECT_EQ(first, 4u);
            EXPECT_EQ(second, 1u);
            EXPECT_EQ(third, 0u);
        } else {
            ASSERT_FALSE(found.ok()) << c.second;
            EXPECT_EQ(found.error(), c.error);
            EXPECT_EQ(first, 4u) << "the images before the problem are placed";
            EXPECT_EQ(third, 99u) << "the lookup stops at the first problem";
        }
    }
    EXPECT_TRUE(kit::holds_images(library, 5).ok());
    const core::Status short_table = kit::holds_images(library, 6);
    ASSERT_FALSE(short_table.ok());
    EXPECT_EQ(short_table.error(), "data/kit.zil: holds 5 images, needs 6");
}

// A scene made up for the test: its load fails while `g_fail` is set.
bool g_fail = false;
int g_shutdowns = 0;
core::Cvar g_first = kit::cvar("kit_test_first", "1.5f");
core::Cvar g_second = kit::cvar("kit_test_second", "data/kit.zil", "a library");
core::Cvar* const kCvars[] = {&g_first, &g_second};
core::Status load() { return g_fail ? core::Status(core::Error{"data/kit.zil: not in the pack"}) : core::success(); }
extern core::Effect g_scene;
const kit::Setup kSetup{.effect = &g_scene, .cvars = kCvars, .load = load};
core::Effect g_scene{.name = "KitScene", .init = kit::init<kSetup>, .shutdown = [] { ++g_shutdowns; }};

TEST(KitInit, RegistersInOrderThenLoadsOrFailsInOneLine) {
    ASSERT_EQ(g_scene.init(0), 1);
    EXPECT_EQ(core::cvars().find("KIT_TEST_FIRST"), &g_first);
    EXPECT_EQ(core::cvars().find("kit_test_second"), &g_second);
    // The registry links each record at its head: the second registered
    // points at the first.
    EXPECT_EQ(g_second.next, &g_first);

    testing::internal::CaptureStdout();
    EXPECT_EQ(g_scene.init(1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_shutdowns, 0);

    g_fail = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(g_scene.init(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kitscene: data/kit.zil: not in the pack\n");
    EXPECT_EQ(g_shutdowns, 1) << "a failed load leaves nothing half loaded";
    g_fail = false;
    core::cvars().shutdown();
}

// Every scene file includes no other scene's header, only its own, the kit,
// the registry and the shared flat; and no scene looks a cvar up by name.
TEST(KitLayering, ScenesReachEachOtherOnlyThroughSharedModels) {
    const fs::path dir = fs::path(ZU_SOURCE_DIR) / "effects";
    const std::vector<std::string> shared = {"kit", "effects", "room_model"};
    const std::regex include(R"(#include "effects/(\w+)\.h")");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string stem = entry.path().stem().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const bool shared_file = std::find(shared.begin(), shared.end(), stem) != shared.end();
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_search(line, match, include) && !shared_file) {
                const std::string header = match[1];
                const bool allowed =
                    header == stem || std::find(shared.begin(), shared.end(), header) != shared.end();
                EXPECT_TRUE(allowed) << entry.path().filename() << ": " << line;
            }
            EXPECT_EQ(line.find("cvars().find"), std::string::npos) << entry.path().filename() << ": " << line;
        }
    }
    EXPECT_GT(files, 12);
}

}  // namespace
