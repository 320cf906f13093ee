// The scene kit: cvar records, the image table lookup and the one init every
// scene's descriptor uses.
#include "effects/kit.h"

#include <cctype>
#include <string>

#include "core/log.h"

namespace effects::kit {

core::Cvar cvar(const char* name, std::string_view text, const char* description) {
    core::Cvar record{.name = name, .description = description};
    // set_value reads the text as the console's set would, so the record's value is the text's
    // leading number: "0.25f" gives 0.25.
    core::set_value(record, text);
    return record;
}

core::Status find_images(const gfx2d::ImageLibrary& library, std::span<const WantedImage> wanted) {
    // Stops at the first failure; the slots of the images before it keep the positions already
    // written.
    for (const WantedImage& image : wanted) {
        auto index = library.index_of(image.name, image.frames);
        if (!index) return core::Error{index.error()};
        *image.slot = index.value();
    }
    return core::success();
}

core::Status holds_images(const gfx2d::ImageLibrary& library, std::size_t needed) {
    if (library.count() >= needed) return core::success();
    return core::Error{library.file_name() + ": holds " + std::to_string(library.count()) + " images, needs " +
                       std::to_string(needed)};
}

int run_init(const Setup& setup, int phase) {
    if (phase == 0) {
        for (core::Cvar* cvar : setup.cvars) core::cvars().add(*cvar);
        return 1;
    }
    const core::Status loaded = setup.load();
    if (loaded) return 1;
    // The descriptor's name is lower-cased for the log line, so "Final" logs "final: <message>";
    // the cast to unsigned char keeps tolower defined for bytes above 127.
    std::string scene = setup.effect->name;
    for (char& c : scene) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    core::log_print("%s: %s\n", scene.c_str(), loaded.error().c_str());
    // Shutdown releases whatever load kept before it failed; a scene with no shutdown slot skips
    // this.
    if (setup.effect->shutdown) setup.effect->shutdown();
    return 0;
}

}  // namespace effects::kit
