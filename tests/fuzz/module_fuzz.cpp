// The module: read from a pack holding the input in the program's eight
// chunks, created by libopenmpt, then played, rendered, positioned and
// seeked the way capture and the sequencer do. libopenmpt does the parsing;
// what is under test is our side of it.
#include <array>
#include <cstdint>
#include <vector>

#include "io/music.h"
#include "io/pack.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/memory_file.h"

namespace {

constexpr int kChunks = 8;
constexpr std::size_t kFramesPerPicture = 630;

}  // namespace

ZU_FUZZ_TARGET {
    fuzz::expect(io::music_init(io::AudioOutput::Manual).ok());
    static fuzz::MemoryFile file;
    auto packed = io::write_pack({io::PackFile{"ZU_SRL.xm", std::vector<std::uint8_t>(data, data + size)}});
    fuzz::expect(packed.ok());
    fuzz::expect(io::mount(file.hold(packed.value())).ok());
    int steps = 0;
    const bool loaded = io::load_module("data/ZU_SRL.xm", kChunks, [&steps] { ++steps; }).ok();
    io::unmount();
    fuzz::expect(steps == kChunks);
    if (!loaded) {
        io::music_shutdown();
        return 0;
    }

    std::array<std::int16_t, kFramesPerPicture * 2> sound{};
    fuzz::expect(io::render(sound) == 0);  // silent before play
    io::play();
    const int order = size > 0 ? data[0] % 24 : 0, row = size > 1 ? data[1] % 70 : 0;
    for (int picture = 0; picture < 4; ++picture) {
        fuzz::expect(io::render(sound) <= kFramesPerPicture);
        (void)io::position();
    }
    for (const auto& [o, r] : {std::pair{order, row}, std::pair{3, 0}, std::pair{-1, -1}, std::pair{65535, 65535}}) {
        io::set_position(o, r);
        (void)io::position();
        fuzz::expect(io::render(sound) <= kFramesPerPicture);
        (void)io::ended();
    }
    io::music_shutdown();
    return 0;
}
