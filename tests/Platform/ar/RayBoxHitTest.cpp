/*
 * Checks the distance from a ray's origin to the box of a collision shape placed by an entity's
 * matrix. No value means a miss, and 0 means that the ray starts inside. The table covers
 * directions, grazing rays, offsets and matrices with known answers. The second test needs no
 * precomputed distance: it takes the hit point back into the box's space and asks whether it lies
 * on a face.
 */
#include "Platform/ar/RayBoxHit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ArTestSupport.hpp"
#include "Platform/ar/CollisionShape.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/Transform.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

TEST(RayBoxHitTest, DistancesToBoxesUnderTheirMatrices) {
    // Sizes are full widths, so this cube reaches 1 from its centre and a ray from x = 5 travels
    // 4.
    const Float3 cube{2, 2, 2};
    const Transform none;
    const Transform quarterTurnZ{{1, 1, 1}, Quaternion::fromAngleAxis(degrees(90), {0, 0, 1}), {}};
    // The cube's corner now points along +X at √2. At y = 0.2 the slanted face is met at x = √2 -
    // 0.2, which gives 5 - (√2 - 0.2), or 5.2 - √2.
    const Transform eighthTurnZ{{1, 1, 1}, Quaternion::fromAngleAxis(degrees(45), {0, 0, 1}), {}};
    // Only X grows, to a reach of 3: from x = 5 the distance is 2, while y = 1.5 still misses.
    const Transform stretchedX{{3, 1, 1}, {}, {}};
    // With the shape's own offset of 1 in X the box spans x 0 to 2 and z -11 to -9, so a ray at x
    // = 1.5 travels 9 and one at x = -0.5 misses.
    const Transform movedAway{{1, 1, 1}, {}, {0, 0, -10}};
    struct Case {
        const char* name;
        Ray ray;
        CollisionShape shape;
        Transform entity;
        std::optional<float> distance;
    } cases[] = {
        {"from +X", {{5, 0, 0}, {-1, 0, 0}}, CollisionShape::box(cube), none, 4},
        {"from -X", {{-5, 0.5f, 0}, {1, 0, 0}}, CollisionShape::box(cube), none, 4},
        {"from +Y", {{0, 6, 0}, {0, -1, 0}}, CollisionShape::box(cube), none, 5},
        {"from -Y", {{0.9f, -3, -0.9f}, {0, 1, 0}}, CollisionShape::box(cube), none, 2},
        {"from +Z", {{0, 0, 2}, {0, 0, -1}}, CollisionShape::box(cube), none, 1},
        {"from -Z", {{0, 0, -7}, {0, 0, 1}}, CollisionShape::box(cube), none, 6},
        {"diagonally through a corner", {{3, 3, 3}, {-1, -1, -1}}, CollisionShape::box(cube), none,
         2 * std::sqrt(3.0f)},
        {"passing beside", {{5, 1.2f, 0}, {-1, 0, 0}}, CollisionShape::box(cube), none, std::nullopt},
        {"pointing away", {{5, 0, 0}, {1, 0, 0}}, CollisionShape::box(cube), none, std::nullopt},
        {"a box behind the origin", {{0, 0, 2}, {0, 0, 1}}, CollisionShape::box(cube), none, std::nullopt},
        {"starting inside", {{0.5f, -0.5f, 0.2f}, {0, 1, 1}}, CollisionShape::box(cube), none, 0},
        {"parallel outside a slab", {{5, 0, 1.5f}, {-1, 0, 0}}, CollisionShape::box(cube), none, std::nullopt},
        {"parallel along a face", {{5, 1, 0}, {-1, 0, 0}}, CollisionShape::box(cube), none, 4},
        // A slab 0.2 wide turned upright: the ray at y 0.5 meets it at x 0.1, not at 1.
        {"turned a quarter", {{5, 0.5f, 0}, {-1, 0, 0}}, CollisionShape::box({2, 0.2f, 2}), quarterTurnZ, 4.9f},
        {"turned a quarter, above it", {{5, 1.5f, 0}, {-1, 0, 0}}, CollisionShape::box({2, 0.2f, 2}), quarterTurnZ,
         std::nullopt},
        {"turned an eighth, a corner ahead", {{5, 0.2f, 0}, {-1, 0, 0}}, CollisionShape::box(cube), eighthTurnZ,
         5.2f - std::sqrt(2.0f)},
        {"stretched to 6 wide", {{5, 0, 0}, {-1, 0, 0}}, CollisionShape::box(cube), stretchedX, 2},
        {"stretched along, not across", {{0, 1.5f, 5}, {0, 0, -1}}, CollisionShape::box(cube), stretchedX,
         std::nullopt},
        {"offset within the entity", {{1.5f, 0, 0}, {0, 0, -1}}, CollisionShape::box(cube, {1, 0, 0}), movedAway, 9},
        {"offset away from the ray", {{-0.5f, 0, 0}, {0, 0, -1}}, CollisionShape::box(cube, {1, 0, 0}), movedAway,
         std::nullopt},
        {"flattened to nothing", {{0, 0, 5}, {0, 0, -1}}, CollisionShape::box(cube), {{0, 1, 1}, {}, {}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case scales X to 0, which leaves a matrix without an inverse; it must give a
        // miss and not a NaN distance.
        std::optional<float> distance = rayBoxHit(c.ray, c.shape, c.entity.matrix());
        ASSERT_EQ(distance.has_value(), c.distance.has_value());
        if (c.distance) {
            EXPECT_NEAR(*distance, *c.distance, 1e-4f);
        }
    }
}

TEST(RayBoxHitTest, TheDistanceIsInWorldUnitsUnderAnyScale) {
    // The entry point the distance names lies on the box's surface in the world.
    const Transform placed{{0.5f, 2, 4}, Quaternion::fromAngleAxis(degrees(30), {1, 1, 0}), {0.3f, -0.2f, -5}};
    const Float3 size{1, 0.5f, 0.25f};
    const Ray ray({0, 0, 0}, {0.05f, -0.03f, -1});
    std::optional<float> distance = rayBoxHit(ray, size, placed.matrix());
    ASSERT_TRUE(distance);
    Float3 local = placed.matrix().affineInverse().transformPoint(ray.at(*distance));
    // The largest coordinate as a share of its half size: below 1 is inside, 1 on the surface,
    // above 1 outside. A local point (0.5, 0.1, 0) gives 1, 0.4 and 0, so 1.
    float reach = std::max({std::fabs(local.x) / (size.x / 2), std::fabs(local.y) / (size.y / 2),
                            std::fabs(local.z) / (size.z / 2)});
    EXPECT_NEAR(reach, 1.0f, 1e-3f) << "the entry point " << artest::text(local) << " lies on a face";
    // The box's centre is about 5.01 away and its corners 0.75 from the centre, so no part of it
    // is nearer than about 4.26.
    EXPECT_GT(*distance, 4.0f) << "the origin is outside the box";
}

}  // namespace
}  // namespace platform::ar
