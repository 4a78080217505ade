/*
 * Sends world points through project and the resulting screen points back through ray, which must
 * undo each other. The first two tests run over one shared table of placements and viewport sizes.
 * A round trip alone would also pass if both directions shared the same mistake, so the last two
 * tests pin absolute facts: where the edges of the view land on screen, and which points count as
 * in front.
 */
#include "Platform/ar/PinholeCamera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ArTestSupport.hpp"
#include "Platform/ar/Transform.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

// How far `point` lies from the line of the ray.
float offRay(const Ray& ray, Float3 point) {
    // Takes away the part of the offset that runs along the ray and measures what is left. This
    // needs a unit direction: an offset of (3, 4, 0) against (1, 0, 0) has a dot of 3 and leaves
    // (0, 4, 0), so 4.
    Float3 along = point - ray.origin;
    return length(along - ray.direction * dot(along, ray.direction));
}

struct CameraCase {
    const char* name;
    Transform transform;
    Float2 viewport;
};

const CameraCase cameras[] = {
    {"at the origin, portrait", {}, {390, 844}},
    {"moved and turned, landscape",
     {{1, 1, 1}, Quaternion::fromAngleAxis(degrees(35), {0.3f, 1, 0.2f}), {0.4f, 1.5f, 2}},
     {844, 390}},
    {"looking straight down, square", {{1, 1, 1}, Quaternion::fromAngleAxis(degrees(-90), {1, 0, 0}), {0, 3, 0}}, {500, 500}},
};

TEST(PinholeCameraTest, TheRayThroughAProjectedPointPassesThroughThePoint) {
    const Float3 cameraSpacePoints[] = {{0, 0, -1}, {0.3f, -0.2f, -2}, {-1.5f, 0.8f, -4}, {2, 2, -10}};
    for (const CameraCase& c : cameras) {
        SCOPED_TRACE(c.name);
        // The placements carry no scale, so lengths in camera space are also lengths in the world.
        PinholeCamera camera(c.transform.matrix(), c.viewport);
        for (Float3 local : cameraSpacePoints) {
            SCOPED_TRACE(artest::text(local));
            Float3 world = c.transform.matrix().transformPoint(local);
            PinholeCamera::Projection projected = camera.project(world);
            EXPECT_TRUE(projected.inFront);
            Ray ray = camera.ray(projected.point);
            EXPECT_TRUE(artest::near(ray.origin, c.transform.translation));
            EXPECT_NEAR(length(ray.direction), 1.0f, 1e-5f);
            // offRay measures from the whole line, so a point behind the origin would pass it too;
            // the sign of the dot rules that out.
            EXPECT_GT(dot(world - ray.origin, ray.direction), 0.0f) << "the point is ahead of the camera";
            // The allowance grows with distance: for (2, 2, -10), about 10.4 away, it is roughly
            // 0.001.
            EXPECT_LT(offRay(ray, world), 1e-4f * length(local));
        }
    }
}

TEST(PinholeCameraTest, TheViewportCentreIsTheForwardAxis) {
    for (const CameraCase& c : cameras) {
        SCOPED_TRACE(c.name);
        PinholeCamera camera(c.transform.matrix(), c.viewport);
        Float2 centre = c.viewport * 0.5f;
        Float3 forward = c.transform.rotation.rotate({0, 0, -1});
        Ray ray = camera.ray(centre);
        EXPECT_TRUE(artest::near(ray.direction, forward));
        // The depth of 7 is arbitrary, since a point on the axis projects to the centre at
        // whatever depth it has.
        PinholeCamera::Projection ahead = camera.project(c.transform.translation + forward * 7);
        EXPECT_TRUE(ahead.inFront);
        EXPECT_NEAR(ahead.point.x, centre.x, 1e-3f);
        EXPECT_NEAR(ahead.point.y, centre.y, 1e-3f);
    }
}

TEST(PinholeCameraTest, EdgesFollowTheFieldOfViewWithYDown) {
    // 60° vertically: at depth d the viewport spans ±d·tan(30°) in Y and that times the aspect in X.
    const Float2 viewport{400, 800};
    PinholeCamera camera(Float4x4::identity(), viewport);
    const float t = std::tan(degrees(30));
    const float aspect = 0.5f;
    // At depth 2 a height of 2t is the upper edge, so Y is 0. The last case sits at -0.5 of the
    // half height, which is (1 + 0.5) / 2 of 800, or 600 down.
    struct Case {
        const char* name;
        Float3 point;
        Float2 screen;
    } cases[] = {
        {"top centre", {0, 2 * t, -2}, {200, 0}},
        {"bottom centre", {0, -2 * t, -2}, {200, 800}},
        {"right edge", {3 * t * aspect, 0, -3}, {400, 400}},
        {"top left corner", {-t * aspect, t, -1}, {0, 0}},
        {"halfway down the left", {-t * aspect, -0.5f * t, -1}, {0, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinholeCamera::Projection projected = camera.project(c.point);
        EXPECT_TRUE(projected.inFront);
        EXPECT_NEAR(projected.point.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(projected.point.y, c.screen.y, 1e-2f);
    }
}

TEST(PinholeCameraTest, APointBehindTheCameraIsNotInFront) {
    const Transform placed{{1, 1, 1}, Quaternion::fromAngleAxis(degrees(90), {0, 1, 0}), {1, 0, 0}};
    PinholeCamera camera(placed.matrix(), {390, 844});
    // Turned a quarter about Y the camera looks down world −X.
    struct Case {
        // The camera stands at x = 1, so a point's depth is 1 - x: 5 for the one ahead and -4 for
        // the one behind.
        const char* name;
        Float3 world;
        bool inFront;
    } cases[] = {
        {"ahead", {-4, 0.5f, 0.2f}, true},
        {"behind", {5, 0.5f, 0.2f}, false},
        {"straight behind", {3, 0, 0}, false},
        {"beside, in the camera's plane", {1, 0, 3}, false},
        {"the camera's own position", {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinholeCamera::Projection projected = camera.project(c.world);
        EXPECT_EQ(projected.inFront, c.inFront);
        // The last two points have no depth, where a bare perspective divide would give infinity
        // or NaN; the screen point must stay finite even when it is not in front.
        EXPECT_TRUE(std::isfinite(projected.point.x) && std::isfinite(projected.point.y));
    }
}

}  // namespace
}  // namespace platform::ar
