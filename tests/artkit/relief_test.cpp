// Relief: the nearest form wins each pixel, normals lean the way the
// surface faces, and overlaps leave creases on the form behind.
#include <gtest/gtest.h>

#include "tools/artkit/relief.h"

namespace {

using namespace artkit;

TEST(Relief, NearestFormWinsRegardlessOfOrder) {
    for (bool front_first : {false, true}) {
        Relief relief(20, 10);
        auto back = [&] { relief.slab(std::vector<Point>{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1.0f, 1); };
        auto front = [&] { relief.ellipsoid({10, 5}, 4, 4, 3, 2.0f, 2); };
        if (front_first) {
            front();
            back();
        } else {
            back();
            front();
        }
        EXPECT_EQ(relief.materials().at(10, 5), 2) << front_first;
        EXPECT_EQ(relief.materials().at(1, 1), 1) << front_first;
        EXPECT_FLOAT_EQ(relief.heights().at(1, 1), 1.0f);
    }
}

TEST(Relief, NormalsFaceOutwardFromTheForm) {
    Relief relief(21, 21);
    relief.ellipsoid({10.5f, 10.5f}, 8, 8, 8, 0, 1);
    const Vec3 centre = relief.normals().at(10, 10);
    EXPECT_NEAR(centre.z, 1.0f, 1e-6f);
    EXPECT_LT(relief.normals().at(4, 10).x, -0.5f);  // left side faces left
    EXPECT_GT(relief.normals().at(10, 16).y, 0.5f);  // bottom faces down
    EXPECT_EQ(relief.materials().at(0, 0), 0);

    relief.capsule({2, 2}, {18, 2}, 2, 0, 2);
    const Vec3 top = relief.normals().at(10, 0);
    EXPECT_LT(top.y, 0.0f);
    EXPECT_NEAR(top.x, 0.0f, 1e-6f);  // along the axis: no sideways lean
}

TEST(Relief, RenderPaintsEachMaterialOnItsRampAndCreasesMarkTheFormBehind) {
    Relief relief(12, 6);
    relief.slab(std::vector<Point>{{0, 0}, {12, 0}, {12, 6}, {0, 6}}, 0.0f, 1);
    relief.slab(std::vector<Point>{{4, 0}, {8, 0}, {8, 6}, {4, 6}}, 5.0f, 2);
    Canvas canvas(12, 6, 255);
    const Range ramps[] = {{10, 4}, {20, 4}};
    relief.render(canvas, ramps, {0, 0, 1}, 0.0f, Dither::None);
    EXPECT_EQ(canvas.at(0, 0), 13);  // facing the light: the top of ramp 1
    EXPECT_EQ(canvas.at(5, 3), 23);

    const Mask creases = relief.creases(1.0f);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(creases.at(x, 2) != 0, x == 3 || x == 8) << x;
}

}  // namespace
