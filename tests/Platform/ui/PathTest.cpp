/*
 * Checks the bounds, lengths, points and tangents that paths report. One table runs several shapes
 * through the same bounds and length checks, and a two-segment corner is then sampled by fraction
 * of its length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/ui/geometry/Path.hpp"

using platform::Path;
using platform::Point;
using platform::Rect;

namespace {

TEST(PathTest, ShapesMeasureTheirBoundsAndLengths) {
    struct Case {
        const char* name;
        Path path;
        Rect bounds;
        double length;
    };
    Path arc;
    arc.addArc({0, 0}, 10, 0, std::numbers::pi / 2, true);
    Path open;
    open.moveTo({0, 0});
    open.lineTo({30, 40});
    // The expected lengths are worked out by hand. With only the top corners rounded at radius 5,
    // each corner drops 2 * 5 of straight edge and gains a quarter circle of pi * 5 / 2, so 120
    // becomes 120 - 20 + 5 * pi, about 115.7.
    const Case cases[] = {
        {"rectangle", Path::rect({1, 2, 30, 40}), {1, 2, 30, 40}, 140},
        {"oval", Path::oval({0, 0, 20, 20}), {0, 0, 20, 20}, std::numbers::pi * 20},
        {"rounded on top only", Path::roundedRect({0, 0, 40, 20}, Path::TopLeft | Path::TopRight, {5, 5}), {0, 0, 40, 20},
         120 - 4 * 5 + std::numbers::pi * 5},
        {"radii 12 by 0 keep square corners", Path::roundedRect({0, 0, 40, 20}, Path::AllCorners, {12, 0}),
         {0, 0, 40, 20}, 120},
        {"quarter arc", arc, {0, 0, 10, 10}, std::numbers::pi * 5},
        {"line", open, {0, 0, 30, 40}, 50},
    };
    for (auto& c : cases) {
        Rect b = c.path.bounds();
        EXPECT_NEAR(b.minX(), c.bounds.minX(), 1e-6) << c.name;
        EXPECT_NEAR(b.minY(), c.bounds.minY(), 1e-6) << c.name;
        EXPECT_NEAR(b.width(), c.bounds.width(), 1e-3) << c.name;
        EXPECT_NEAR(b.height(), c.bounds.height(), 1e-3) << c.name;
        EXPECT_NEAR(c.path.length(), c.length, c.length * 2e-3) << c.name;
    }
}

TEST(PathTest, PointsAndTangentsAlongTheLength) {
    Path corner;
    corner.moveTo({0, 0});
    corner.lineTo({10, 0});
    corner.lineTo({10, 10});
    // The path is 20 long, so 0.25 lies 5 along the first side, and 0.75 lies 15 along: 10 on the
    // first side, then 5 up the second.
    EXPECT_EQ(corner.pointAtFraction(0.25), (Point{5, 0}));
    EXPECT_EQ(corner.pointAtFraction(0.75), (Point{10, 5}));
    EXPECT_NEAR(corner.tangentAngleAtFraction(0.25), 0, 1e-12);
    EXPECT_NEAR(corner.tangentAngleAtFraction(0.75), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(corner.pointAtFraction(2), (Point{10, 10})) << "clamped";
    EXPECT_EQ(Path().pointAtFraction(0.5), (Point{0, 0}));
}

}  // namespace
