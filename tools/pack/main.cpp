// zu-pack DIR OUT: writes every regular file of DIR (not its subdirectories)
// into the pack OUT, in name order, so the same files give the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/pack.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    // Exit status 2 marks a usage error; every list, read, pack or write failure below returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: zu-pack <directory> <pack>\n");
        return 2;
    }
    std::vector<io::PackFile> files;
    std::error_code error;
    // The error_code form reports a listing failure through error instead of throwing; it is
    // checked once the loop ends.
    for (const auto& item : fs::directory_iterator(argv[1], error)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zu-pack: cannot read '%s'\n", item.path().c_str());
            return 1;
        }
        io::PackFile file;
        file.name = item.path().filename().string();
        file.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // bad() flags a real read error; reaching the end of the file alone does not set it.
        if (in.bad()) {
            std::fprintf(stderr, "zu-pack: cannot read '%s'\n", item.path().c_str());
            return 1;
        }
        files.push_back(std::move(file));
    }
    if (error) {
        std::fprintf(stderr, "zu-pack: cannot list '%s': %s\n", argv[1], error.message().c_str());
        return 1;
    }
    auto bytes = io::write_pack(std::move(files));
    if (!bytes) {
        std::fprintf(stderr, "zu-pack: %s\n", bytes.error().c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // This covers both an output file that could not be opened and a failed write, since writing
    // to an unopened stream sets failbit.
    if (!out) {
        std::fprintf(stderr, "zu-pack: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
