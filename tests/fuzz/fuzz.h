// Shared by the readers' fuzz targets. Each target is one source file that
// defines LLVMFuzzerTestOneInput and calls the reader the program calls on
// the bytes it is given, then uses what the reader accepted the way the
// program does. Built with clang's libFuzzer (tools/fuzz.sh) it explores;
// built with replay_main.cpp it runs its corpus as an ordinary test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#define ZU_FUZZ_TARGET \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)

namespace fuzz {

// A promise of the reader that the input broke: stop as a crash would, so
// the fuzzer keeps the input.
[[noreturn]] inline void broken() { __builtin_trap(); }
inline void expect(bool promise) {
    if (!promise) broken();
}

inline std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

}  // namespace fuzz
