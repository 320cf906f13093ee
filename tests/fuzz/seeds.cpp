// zu-fuzz-seeds <pack dir> <corpus dir>: writes the fuzz targets' seed
// corpora, corpus/<target>/seed-*, from the files the generators put into
// the pack directory and from small files made with the same writers (a
// module of two patterns, a cube model, a pack of the small files), so every
// target starts from valid structure. Small and deterministic: run it again
// and the same bytes come out.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx2d/image_library.h"
#include "gfx3d/model_file.h"
#include "gfx3d/node_animation.h"
#include "gfx3d/visibility_file.h"
#include "io/pack.h"
#include "tools/xm/writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes, or exits with status 1 if it cannot be opened, so a missing
// generator output stops the run instead of leaving a target without its seed.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zu-fuzz-seeds: cannot read %s\n", path.string().c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the characters as they are, with no terminator added.
Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

// Two patterns of four rows, one looping sample, speed and tempo changes.
Bytes small_module() {
    // Orders 0, 1, 0 play pattern 0, then pattern 1, then pattern 0 again.
    xm::Module module;
    module.name = "fuzz seed";
    module.channels = 2;
    module.tempo = 108;
    module.orders = {0, 1, 0};
    for (int p = 0; p < 2; ++p) {
        xm::Pattern pattern(4, 2);
        // p * 3 gives each pattern a different first note, so the two patterns are not
        // byte-identical.
        pattern.at(0, 0) = {xm::note(4, p * 3), 1, xm::volume(48), 0, 0};
        pattern.at(2, 1) = {xm::note(3, 7), 1, 0, static_cast<std::uint8_t>(xm::Effect::SetSpeedTempo), 0x05};
        pattern.at(3, 0) = {xm::note_off, 0, 0, 0, 0};
        module.patterns.push_back(pattern);
    }
    xm::Instrument instrument;
    instrument.name = "square";
    xm::Sample sample;
    // One square-wave period: 32 samples at 8000, then 32 at -8000. The loop length of 64 covers
    // the whole sample.
    for (int i = 0; i < 64; ++i) sample.data.push_back(static_cast<std::int16_t>(i < 32 ? 8000 : -8000));
    sample.loop = xm::LoopType::Forward;
    sample.loop_length = 64;
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
    return xm::write(module).value();
}

// A cube: eight vertices, twelve triangles, its twelve edges.
Bytes cube_model(std::uint16_t draw_mode) {
    gfx3d::Mesh mesh;
    // Sizes the arrays to 8 vertices, 12 triangles and 24 edge indices; the loops and the copy
    // below fill exactly these.
    gfx3d::create_mesh_arrays(mesh, 8, 12, 24);
    for (std::uint16_t i = 0; i < 8; ++i) {
        gfx3d::ModelVertex& v = mesh.vertices[i];
        // Bits 0, 1 and 2 of i choose the sign of x, y and z; for example, i = 5 (binary 101)
        // gives (10, -10, 10) with u = 1 and v = 0.
        v.position = {i & 1 ? 10.0f : -10.0f, i & 2 ? 10.0f : -10.0f, i & 4 ? 10.0f : -10.0f};
        v.u = float(i & 1);
        v.v = float((i >> 1) & 1);
        v.colour = static_cast<std::uint8_t>(16 + i * 8);
        mesh.screen_vertices[i].u = v.u;
        mesh.screen_vertices[i].v = v.v;
    }
    const std::uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each quad is split into two triangles that share its first and third corners: {0, 1, 3, 2}
    // gives {0, 1, 3} and {0, 3, 2}.
    for (int f = 0; f < 6; ++f) {
        mesh.triangles[std::size_t(f * 2)].index = {faces[f][0], faces[f][1], faces[f][2]};
        mesh.triangles[std::size_t(f * 2 + 1)].index = {faces[f][0], faces[f][2], faces[f][3]};
    }
    // Twelve vertex pairs, one for each cube edge: four round the z = -10 face, four round the z =
    // 10 face, and four joining them.
    const std::uint16_t edges[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    std::copy(std::begin(edges), std::end(edges), mesh.edges.begin());
    mesh.draw_mode = draw_mode;
    return gfx3d::write_model(mesh).value();
}

// Three tiny images, plain and run-length, keyed, one named as an animation.
Bytes small_library() {
    const Bytes plain(8 * 4, 5), stripes = [] {
        Bytes b(16 * 3);
        // Every fifth byte is 200 and the rest are i % 7; for example, index 5 gives 200 and index
        // 7 gives 0. This gives the run-length storage both runs and single bytes.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 200 : i % 7);
        return b;
    }();
    const gfx2d::ImageSource images[] = {
        {"dot-plain", 8, 4, 0, gfx2d::ImageStorage::Plain, plain},
        {"stripes", 16, 3, 7, gfx2d::ImageStorage::RunLength, stripes},
        {"stripes-2", 16, 3, 7, gfx2d::ImageStorage::RunLength, stripes},
    };
    gfx2d::PaletteData palette{};
    // i % 64 keeps every palette component in 0..63.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    return gfx2d::write_image_library(images, palette).value();
}

// Two nodes: a looping square of five keys and a single key.
Bytes small_animation() {
    gfx3d::AnimationSet set;
    gfx3d::Node square;
    square.name = "CameraPosition";
    square.flags = gfx3d::kNodeLoop;
    const float corners[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    // Keys are at times 0, 0.5, 1, 1.5 and 2. The fifth key repeats the first corner, so looping
    // playback returns to its start. The height stays at 1.
    for (int k = 0; k < 5; ++k) square.keys.push_back({{corners[k][0], 1.0f, corners[k][1]}, 0.5f * float(k)});
    gfx3d::Node still;
    still.name = "Still";
    // A node with a single key, at time 0.
    still.keys.push_back({{1.0f, 2.0f, 3.0f}, 0.0f});
    set.nodes = {square, still};
    return gfx3d::write_animation(set).value();
}

// Three keys over two sets (a quad and a fan sharing nothing), behind a
// byte holding the key count as the target reads it.
Bytes small_visibility() {
    gfx3d::VisibilityTable table;
    gfx3d::VisibilitySet quad, fan;
    for (int i = 0; i < 4; ++i) {
        quad.vertices.push_back(
            {.position = {float(i & 1) * 2 - 1, float(i >> 1) * 2 - 1, 4.0f}, .u = float(i & 1), .v = float(i >> 1)});
    }
    quad.triangles = {{{0, 2, 3}}, {{0, 3, 1}}};
    for (int i = 0; i < 6; ++i) {
        fan.vertices.push_back(
            {.position = {std::cos(float(i)), std::sin(float(i)), 2.0f + float(i)}, .u = 0.25f * float(i), .v = 0.5f});
    }
    // Gives a fan of four triangles round vertex 0: {0, 1, 2}, {0, 2, 3}, {0, 3, 4} and {0, 4, 5}.
    for (std::uint16_t i = 1; i + 1 < 6; ++i) fan.triangles.push_back({{0, i, static_cast<std::uint16_t>(i + 1)}});
    table.sets = {quad, fan};
    // Three entries: the first uses the quad and the other two use the fan.
    table.entry_sets = {0, 1, 1};
    // The leading byte must equal entry_sets.size(). If the entries change, this count must change
    // with them.
    Bytes bytes = {3};
    const Bytes file = gfx3d::write_visibility(table).value();
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zu-fuzz-seeds <pack dir> <corpus dir>\n");
        return 2;
    }
    const fs::path pack_dir = argv[1], corpus = argv[2];
    // Reads each named file from the pack directory and writes them together as one pack.
    const auto packed = [&](std::vector<std::string> names) {
        std::vector<io::PackFile> files;
        for (const std::string& name : names) files.push_back({name, read_file(pack_dir / name)});
        return io::write_pack(std::move(files)).value();
    };
    // Covers a # comment with no space before it, a quoted command name, CRLF and blank lines,
    // quoted arguments with a space, "+" and "-" words, and an upper-case command.
    const std::string console_lines =
        "wait 2#no wait\nwait 0.5 # half a second\n\"effect_setTime\" \"Computer\" 3 0\r\n\r\n"
        "set fuzz_speed 1.5f\nset fuzz_name \"data/a b.zil\"\nwaitframe\n+set fuzz_speed 2 -demo_start\n"
        "-effect_setTime Land 12 0 +demo_setEndTime 18 8\nWAIT 3\n";

    // Each outer key is the corpus subdirectory name for a target, and each inner key becomes a
    // seed-<name> file.
    const std::map<std::string, std::map<std::string, Bytes>> seeds = {
        {"pack", {{"small", packed({"banner.asc", "demo.cfg", "fntlower.zuf", "redgrad.pal"})},
                  {"empty", io::write_pack({}).value()}}},
        {"asset", {{"fntlower", read_file(pack_dir / "fntlower.zuf")}, {"small-library", small_library()},
                   {"cube", cube_model(0)}}},
        {"image_library", {{"zulogo", read_file(pack_dir / "zulogo.zil")}, {"small", small_library()}}},
        {"font", {{"fntlower", read_file(pack_dir / "fntlower.zuf")}, {"fntupper", read_file(pack_dir / "fntupper.zuf")}}},
        {"palette", {{"redgrad", read_file(pack_dir / "redgrad.pal")}}},
        {"model", {{"cube-0", cube_model(0)}, {"cube-7", cube_model(7)}, {"cube-8", cube_model(8)}}},
        {"console", {{"demo-cfg", read_file(pack_dir / "demo.cfg")}, {"lines", text(console_lines)}}},
        {"module", {{"small", small_module()}}},
        {"animation", {{"tunnel", read_file(pack_dir / "tunnel.zua")}, {"small", small_animation()}}},
        {"visibility", {{"small", small_visibility()}}},
    };
    // std::map iterates in key order, so the directories and files are written in the same order
    // on every run. Files with the same name are overwritten.
    for (const auto& [target, files] : seeds) {
        const fs::path directory = corpus / target;
        fs::create_directories(directory);
        for (const auto& [name, bytes] : files) {
            std::ofstream(directory / ("seed-" + name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    return 0;
}
