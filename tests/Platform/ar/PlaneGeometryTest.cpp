/*
 * Checks two small pieces of the plane and raycast API: the outline a plane anchor derives from
 * its centre and extent, and the single notice a tracked raycast gives when stopped.
 */
#include <gtest/gtest.h>

#include "Platform/ar/PlaneAnchor.hpp"
#include "Platform/ar/TrackedRaycast.hpp"

namespace artest {
namespace {

using namespace platform::ar;

TEST(PlaneGeometryTest, ThePlaneOutlineGoesRoundTheExtentAboutTheCentreInTheAnchorsSpace) {
    struct Case {
        Float3 center;
        Float3 extent;
        std::array<Float3, 4> corners;
    };
    // Corners start at the lowest X and Z and move along X first. With centre (0.5, 0, -1) and
    // extent 1 by 1, X runs from 0 to 1 and Z from -1.5 to -0.5.
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 4}, {{{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}}}},
        {{0.5f, 0, -1}, {1, 0, 1}, {{{0, 0, -1.5f}, {1, 0, -1.5f}, {1, 0, -0.5f}, {0, 0, -0.5f}}}},
        {{3, 0, 3}, {0, 0, 0}, {{{3, 0, 3}, {3, 0, 3}, {3, 0, 3}, {3, 0, 3}}}},
    };
    for (const Case& c : cases) {
        PlaneAnchor anchor;
        anchor.center = c.center;
        anchor.extent = c.extent;
        // The world placement does not enter: the outline is in the anchor's own space.
        anchor.transform = Float4x4::translation({10, 20, 30});
        EXPECT_EQ(anchor.geometry().boundaryVertices, c.corners);
    }
}

TEST(TrackedRaycastTest, StoppingTellsTheOwnerOnceHoweverOftenItIsCalled) {
    int stops = 0;
    TrackedRaycast raycast([&stops] { ++stops; });
    EXPECT_FALSE(raycast.isStopped());
    raycast.stop();
    raycast.stop();
    EXPECT_TRUE(raycast.isStopped());
    EXPECT_EQ(stops, 1);

    // Built without a callback, it must still stop and report so.
    TrackedRaycast ownerless;
    ownerless.stop();
    EXPECT_TRUE(ownerless.isStopped());
}

}  // namespace
}  // namespace artest
