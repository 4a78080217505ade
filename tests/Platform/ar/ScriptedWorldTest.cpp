#include "Platform/ar/ScriptedWorld.hpp"

#include <gtest/gtest.h>

#include "Platform/ar/Transform.hpp"
#include "tests/Platform/ar/ArTestSupport.hpp"

namespace platform::ar {
namespace {

TEST(ScriptedWorldTest, CameraPosesBetweenKeysAreInterpolatedLinearlyAndBySlerp) {
    const Quaternion quarterTurn = Quaternion::fromAngleAxis(artest::degrees(90), {0, 1, 0});
    const Quaternion tilt = Quaternion::fromAngleAxis(artest::degrees(-30), {1, 0, 0});
    ScriptedWorld world;
    // Out of order on purpose: the keys are kept in time order.
    world.addPoseKey(3, {2, 0, -4}, quarterTurn);
    world.addPoseKey(1, {0, 1, 0}, Quaternion::identity());
    world.addPoseKey(5, {2, 0, -4}, tilt);

    // Times before the first key and after the last hold that key's pose. At 1.5, a quarter of the
    // way from key 1 to key 3, the position goes from (0, 1, 0) toward (2, 0, -4) and reaches
    // (0.5, 0.75, -1). Between 3 and 5 only the rotation changes.
    struct Case {
        double time;
        Float3 position;
        Quaternion rotation;
    };
    const Case cases[] = {
        {0.0, {0, 1, 0}, Quaternion::identity()},
        {1.0, {0, 1, 0}, Quaternion::identity()},
        // A quarter of the way: 22.5°, where a normalised linear blend would give 21.6°.
        {1.5, {0.5f, 0.75f, -1}, Quaternion::fromAngleAxis(artest::degrees(22.5f), {0, 1, 0})},
        {2.0, {1, 0.5f, -2}, Quaternion::fromAngleAxis(artest::degrees(45), {0, 1, 0})},
        {3.0, {2, 0, -4}, quarterTurn},
        {4.0, {2, 0, -4}, slerp(quarterTurn, tilt, 0.5f)},
        {9.0, {2, 0, -4}, tilt},
    };
    for (const Case& c : cases) {
        Transform pose(world.cameraTransform(c.time));
        EXPECT_TRUE(artest::near(pose.translation, c.position)) << "at " << c.time;
        EXPECT_TRUE(artest::sameRotation(pose.rotation, c.rotation, 1e-5f)) << "at " << c.time;
    }
}

TEST(ScriptedWorldTest, TrackingStateIsTheLastChangeAtOrBeforeTheTime) {
    ScriptedWorld world;
    EXPECT_EQ(world.trackingState(3), TrackingState::normal()) << "normal without a script";
    world.addTrackingChange(2, TrackingState::notAvailable());
    // Added after a later change, so the script has to order changes by time and not by call.
    world.addTrackingChange(0, TrackingState::limited(TrackingState::Reason::Initializing));
    world.addTrackingChange(2, TrackingState::limited(TrackingState::Reason::Relocalizing));
    // Before the first change the state is normal, not the first scripted one; pose keys differ,
    // as their first value also holds earlier.
    EXPECT_EQ(world.trackingState(-1), TrackingState::normal());
    EXPECT_EQ(world.trackingState(0), TrackingState::limited(TrackingState::Reason::Initializing));
    EXPECT_EQ(world.trackingState(1.99), TrackingState::limited(TrackingState::Reason::Initializing));
    EXPECT_EQ(world.trackingState(2), TrackingState::limited(TrackingState::Reason::Relocalizing))
        << "the second change at a time replaces the first";
}

TEST(ScriptedWorldTest, PlanesGrowBetweenExtentKeysAndFaceTheirWay) {
    // An extent key holds a time, a width and a depth. At time 2, halfway between the keys at 1
    // and 3, the width is (0.5 + 2.5) / 2 = 1.5 and the depth 1.5.
    ScriptedPlane floor = ScriptedPlane::floor({0, -1, 0}, 1, {{1, 0.5f, 1}, {3, 2.5f, 2}, {4, 2.5f, 3}});
    const std::pair<double, Float3> extents[] = {
        {0, {0.5f, 0, 1}}, {1, {0.5f, 0, 1}},      {2, {1.5f, 0, 1.5f}},
        {3, {2.5f, 0, 2}}, {3.5, {2.5f, 0, 2.5f}}, {8, {2.5f, 0, 3}},
    };
    for (const auto& [time, extent] : extents) EXPECT_TRUE(artest::near(floor.extentAt(time), extent)) << "at " << time;
    // Without keys there is nothing to hold or blend, and the extent is zero.
    EXPECT_TRUE(artest::near(ScriptedPlane::floor({}, 0, {}).extentAt(1), {}));

    struct Case {
        const char* name;
        ScriptedPlane plane;
        PlaneAnchor::Alignment alignment;
        Float3 normal;
    };
    const Case cases[] = {
        {"floor", floor, PlaneAnchor::Alignment::Horizontal, {0, 1, 0}},
        {"ceiling", ScriptedPlane::ceiling({0, 2, 0}, 0, {}), PlaneAnchor::Alignment::Horizontal, {0, -1, 0}},
        {"wall ahead", ScriptedPlane::wall({0, 0, -2}, {0, 0, 1}, 0, {}), PlaneAnchor::Alignment::Vertical, {0, 0, 1}},
        {"wall to the left",
         ScriptedPlane::wall({-2, 0, 0}, {1, 0, 0}, 0, {}),
         PlaneAnchor::Alignment::Vertical,
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plane.alignment, c.alignment) << c.name;
        // The second column is the plane's Y axis, which serves as its normal; for the ceiling it
        // points down into the room.
        EXPECT_TRUE(artest::near(c.plane.transform.columns[1].xyz(), c.normal, 1e-5f)) << c.name;
        // A determinant of 1 rules out mirrored axes: flipping only Y to face a ceiling down would
        // give -1.
        EXPECT_NEAR(c.plane.transform.upperLeft().determinant(), 1.0f, 1e-5f) << c.name << " is a rotation";
    }
    // A wall's Z axis points down, so its extent's Z is its height.
    EXPECT_TRUE(artest::near(cases[2].plane.transform.columns[2].xyz(), {0, -1, 0}, 1e-5f));
}

}  // namespace
}  // namespace platform::ar
