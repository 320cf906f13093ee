// The pack reader: mount, then open, read and seek every entry the way the
// loaders and the music's chunked read do.
#include <array>
#include <cstdint>

#include "io/pack.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/memory_file.h"

ZU_FUZZ_TARGET {
    static fuzz::MemoryFile file;
    auto mounted = io::Pack::mount(file.hold(fuzz::bytes(data, size)));
    if (!mounted) return 0;
    io::Pack& pack = mounted.value();
    std::array<std::uint8_t, 61> buffer{};
    for (const std::string_view name : pack.names()) {
        const auto handle = pack.open(name);
        if (!handle) continue;
        const std::uint32_t entry_size = pack.size(*handle);
        fuzz::expect(pack.size_of(name) == entry_size);
        pack.seek(*handle, 0, io::SeekMode::Set);  // names equal but for case share one entry
        std::size_t total = 0;
        while (const std::size_t n = pack.read(*handle, buffer)) total += n;
        fuzz::expect(total == entry_size && pack.tell(*handle) == entry_size);
        // Seeks past either end, then reads: never outside the entry (a
        // position past the end reads nothing).
        for (const auto& [offset, mode] : {std::pair{std::int64_t{-5}, io::SeekMode::FromEnd},
                                           std::pair{std::int64_t{7}, io::SeekMode::Current},
                                           std::pair{-(std::int64_t{1} << 40), io::SeekMode::Current},
                                           std::pair{std::int64_t{1} << 40, io::SeekMode::Set},
                                           std::pair{std::int64_t{3}, io::SeekMode::Set}}) {
            pack.seek(*handle, offset, mode);
            const std::uint32_t at = pack.tell(*handle);
            const std::size_t n = pack.read(*handle, buffer);
            fuzz::expect(n <= (at < entry_size ? entry_size - at : 0) && pack.tell(*handle) == at + n);
        }
        pack.close(*handle);
        const auto whole = pack.load(name);
        fuzz::expect(whole && whole->size() == entry_size);
        (void)pack.load_text(name);
    }
    (void)pack.exists("data/demo.cfg");
    (void)pack.size_of("data/no such file");
    return 0;
}
