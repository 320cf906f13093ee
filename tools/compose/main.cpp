// zu-compose: writes the demo's soundtrack module.
//
// Usage: zu-compose <timeline.cfg> <output.xm>
// The build runs it as "zu-compose content/demo.cfg ${ZU_PACK_DIR}/ZU_SRL.xm".
// The accents follow the scene starts of the timeline script and the sync
// events of the scenes linked in; every instrument is synthesised here; the
// output is the same on every run with the same inputs.
// Exit code 0 on success, 1 with one message on failure.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/log.h"
#include "effects/effects.h"
#include "tools/compose/accents.h"
#include "tools/compose/song.h"
#include "tools/compose/timeline.h"
#include "tools/xm/writer.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failure = 1;
constexpr int expected_args = 3;

bool save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != expected_args) {
        core::log_print("compose: usage: zu-compose <timeline.cfg> <output.xm>\n");
        return exit_failure;
    }
    const std::string timeline_path = argv[1];
    const std::string path = argv[2];
    auto timeline = compose::load_timeline(timeline_path);
    if (!timeline) {
        core::log_print("compose: %s\n", timeline.error().c_str());
        return exit_failure;
    }
    auto accents = compose::accent_table(timeline.value(), effects::all());
    if (!accents) {
        core::log_print("compose: '%s': %s\n", timeline_path.c_str(), accents.error().c_str());
        return exit_failure;
    }
    auto bytes = xm::write(compose::compose_song(accents.value()));
    if (!bytes) {
        core::log_print("compose: %s\n", bytes.error().c_str());
        return exit_failure;
    }
    if (!save(path, bytes.value())) {
        core::log_print("compose: cannot write '%s'\n", path.c_str());
        return exit_failure;
    }
    core::log_print("compose: wrote '%s' (%zu bytes)\n", path.c_str(), bytes.value().size());
    return exit_ok;
}
