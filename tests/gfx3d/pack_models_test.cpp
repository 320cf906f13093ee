// Models by name from a mounted pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gfx3d/model_file.h"
#include "gfx3d/pack_models.h"
#include "io/pack.h"

namespace {

// Builds a one-triangle model, packs it beside a three-byte entry that is not a model, mounts the
// pack from a temporary file, then loads each entry by path.
TEST(PackModels, LoadsByNameAndReportsWhatIsMissingOrDamaged) {
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, 3, 1, 0);
    mesh.triangles[0] = {};
    mesh.flags = 0;  // a file holds a loaded mesh
    auto model = gfx3d::write_model(mesh);
    ASSERT_TRUE(model.ok()) << model.error();
    auto pack = io::write_pack({{"tri.zmd", model.value()}, {"bad.zmd", {1, 2, 3}}});
    ASSERT_TRUE(pack.ok());
    // The process id keeps parallel test runs from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("models-" + std::to_string(getpid()) + ".dat");
    // The temporary stream flushes and closes at the end of this statement, before mount reads the
    // file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.value().data()), std::streamsize(pack.value().size()));
    ASSERT_TRUE(io::mount(path.string()).ok());

    auto loaded = gfx3d::load_model("data/tri.zmd");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->vertices.size(), 3u);
    EXPECT_EQ(loaded->triangles.size(), 1u);

    auto missing = gfx3d::load_model("data/none.zmd");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "data/none.zmd: not in the pack");
    auto damaged = gfx3d::load_model("data/bad.zmd");
    ASSERT_FALSE(damaged.ok());
    // Only the path prefix of the damage message is fixed; the rest is not checked.
    EXPECT_EQ(damaged.error().rfind("data/bad.zmd: ", 0), 0u) << damaged.error();

    io::unmount();
    std::filesystem::remove(path);
}

}  // namespace
