// zu-compose: writes the demo's soundtrack module.
//
// Usage: zu-compose <output.xm>
// The build runs it as "zu-compose ${ZU_PACK_DIR}/ZU_SRL.xm". Every
// instrument is synthesised here; the output is the same on every run.
// Exit code 0 on success, 1 with one message on failure.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/log.h"
#include "tools/compose/song.h"
#include "tools/xm/writer.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failure = 1;

bool save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        core::log_print("compose: usage: zu-compose <output.xm>\n");
        return exit_failure;
    }
    const std::string path = argv[1];
    auto bytes = xm::write(compose::compose_song());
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
